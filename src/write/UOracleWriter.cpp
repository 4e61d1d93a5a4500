#include "write/UOracleWriter.h"

#include "core/UException.h"
#include "schema/UTableStruct.h"

void TOracleWriter::BeforeWorkCheck() {
    for (const QString& field : TableStruct->FieldNames.Items()) {
        if (TableStruct->FieldDBTypes.Values(field).trimmed().compare(QLatin1String("BFILE"),
                                                                      Qt::CaseInsensitive) == 0) {
            WorkSkipped = true;
            throw Exception(QStringLiteral("BFILE is not supported now."));
        }
    }
}
