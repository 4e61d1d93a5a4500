/*
 * Builds the database reader's source description and its bad-row file path, and holds the shared
 * helpers that shorten long SQL and give the bad-row folder.
 */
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
        // The match with "Table" is case-sensitive, so any other source type, including a "table"
        // in another case, is described as a query.
        return QStringLiteral("From Query: ") + AbbreviateSql(Sql);
    }
    if (!SchemaName.isEmpty()) {
        return QStringLiteral("From Table: ") + SchemaName + QLatin1Char('.') + TableName;
    }
    return QStringLiteral("From Table: ") + TableName;
}

// The table name is the server's, so it may hold "/" or "\": those become "_" and the file stays
// in the bad-row folder.
QString TDBReader::GetBadFileName() {
    QString name = TableName.toLower();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0)) {
            c = QLatin1Char('_');
        }
    }
    return BadFileFolder() + QLatin1Char('/') + name + QStringLiteral("_bad.csv");
}

QString AbbreviateSql(const QString& text) {
    if (text.size() <= 256) {
        return text;
    }
    // Example: a 300-character statement becomes its first 40 characters, the spaced dots, then
    // its last 20.
    return text.left(40) + QStringLiteral("   ......   ") + text.right(20);
}

QString BadFileFolder() {
    const QString folder = DocumentsFolder() + QStringLiteral("/Pendrake");
    // The folder check runs on every call, so each bad-file path lookup makes sure the folder is
    // there.
    ForceFolder(folder);
    return folder;
}
