#include "write/UMysqlWriter.h"

#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

void TMysqlWriter::SetWriteMode() {
    SqlCreator->Prepare(); // classifies the fields, so that HasBinaryLob answers for this structure
    const QString loadType = TableStruct->LoadType.toLower();
    if (!SqlCreator->HasBinaryLob() &&
        (loadType == QLatin1String("append") || loadType == QLatin1String("replace"))) {
        WriteMode = QStringLiteral("values_array");
    } else {
        WriteMode = QStringLiteral("one_by_one");
    }
}
