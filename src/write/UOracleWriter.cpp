#include "write/UOracleWriter.h"

#include "core/UConfigIni.h"
#include "core/UException.h"
#include "model/UTableStruct.h"

void TOracleWriter::SetWriteMode() {
    // Arrays for every load type: batch errors give each row its own outcome, for updates and merges
    // as for inserts, and the client library the provider loads (12.1 or later) has them.
    const bool arrays =
        TConfigIni::ReadInteger(QStringLiteral("DBImport"), QStringLiteral("OracleArrayDML"), 1) != 0;
    WriteMode = arrays ? QStringLiteral("batch_operate") : QStringLiteral("one_by_one");
}

void TOracleWriter::BeforeWorkCheck() {
    for (const QString& field : TableStruct->FieldNames.Items()) {
        if (TableStruct->FieldDBTypes.Values(field).trimmed().compare(QLatin1String("BFILE"),
                                                                      Qt::CaseInsensitive) == 0) {
            WorkSkipped = true;
            throw Exception(QStringLiteral("BFILE is not supported now."));
        }
    }
}

int TOracleWriter::MaxNumberDigits() const {
    constexpr int OracleDigits = 38;
    return TConfigIni::ReadInteger(QStringLiteral("DBImport"), QStringLiteral("RoundLongNumbers"), 0) != 0
               ? 0
               : OracleDigits;
}
