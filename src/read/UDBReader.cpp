#include "read/UDBReader.h"

#include "core/UAppPaths.h"

int TDBReader::GetRecordCount() {
    return RecordCount;
}

int TDBReader::GetFieldCount() {
    return static_cast<int>(FieldNames.size());
}

QString TDBReader::GetSourceDesc() {
    if (SourceType != QLatin1String("Table")) {
        return QStringLiteral("From Query: ") + AbbreviateSql(Sql);
    }
    if (!SchemaName.isEmpty()) {
        return QStringLiteral("From Table: ") + SchemaName + QLatin1Char('.') + TableName;
    }
    return QStringLiteral("From Table: ") + TableName;
}

QString TDBReader::GetBadFileName() {
    return BadFileFolder() + QLatin1Char('/') + TableName.toLower() + QStringLiteral("_bad.csv");
}

QString AbbreviateSql(const QString& text) {
    if (text.size() <= 256) {
        return text;
    }
    return text.left(40) + QStringLiteral("   ......   ") + text.right(20);
}

QString BadFileFolder() {
    const QString folder = DocumentsFolder() + QStringLiteral("/Pendrake");
    ForceFolder(folder);
    return folder;
}
