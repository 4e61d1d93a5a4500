#include "write/UOracleWriter.h"

#include "core/UConfigIni.h"
#include "core/UException.h"
#include "model/UTableStruct.h"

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
