/*
 * Answers the generic dictionary questions from the data-access layer's "Tables" metadata,
 * filtered by catalog, schema and table type. Subclasses change the type that base tables report
 * by overriding TableTypeName.
 */
#include "logon/UUniDBDictionary.h"

#include "dac/UUniConnection.h"

// Builds "user@server:port:database" and leaves out an empty user, an empty server or a port of
// zero. The trailing colon left by an empty database is dropped: user a, server h, port 0 and no
// database give "a@h".
QString TUniDBDictionary::GetConnectionCaption() const {
    const TUniConnection* connection = GetConnection();
    QString caption;
    if (!connection->Username.isEmpty()) {
        caption += connection->Username + QLatin1Char('@');
    }
    if (!connection->Server.isEmpty()) {
        caption += connection->Server + QLatin1Char(':');
    }
    if (connection->Port > 0) {
        caption += QString::number(connection->Port) + QLatin1Char(':');
    }
    caption += connection->Database;
    if (caption.endsWith(QLatin1Char(':'))) {
        caption.chop(1);
    }
    return caption;
}

QString TUniDBDictionary::TableTypeName() const {
    return QStringLiteral("TABLE");
}

QStringList TUniDBDictionary::GetTableNames(const QString& schema) {
    return GetTableNamesOfType(schema, TableTypeName());
}

QStringList TUniDBDictionary::GetViewNames(const QString& schema) {
    return GetTableNamesOfType(schema, QStringLiteral("VIEW"));
}

// The catalog is the connection's database and the schema is normalized first. Names come back in
// the order of the metadata rows.
QStringList TUniDBDictionary::GetTableNamesOfType(const QString& schema, const QString& tableType) {
    TStringList restrictions;
    restrictions.SetValues(QStringLiteral("TABLE_CATALOG"), GetConnection()->Database);
    restrictions.SetValues(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
    restrictions.SetValues(QStringLiteral("TABLE_TYPE"), tableType);
    QStringList names;
    ForEachMetaRow(QStringLiteral("Tables"), restrictions,
                   [&](const TRowReader& row) { names.append(row.Value(QStringLiteral("TABLE_NAME"))); });
    return names;
}
