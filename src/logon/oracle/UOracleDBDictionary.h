#pragma once

#include "logon/UUniDBDictionary.h"

// Oracle metadata from the ALL_/USER_ dictionary views, one statement per kind of information.
// Owner and table names are bound as parameters, never pasted into the statement.
class TOracleDBDictionary : public TUniDBDictionary {
    PD_CLASS(TOracleDBDictionary)
public:
    QStringList GetSchemas() override;
    QString GetDefaultSchema() override;
    TStringList GetDBFieldTypes(const QString& schema, const QString& table) override;
    std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table) override;

    // Statement texts; the owner condition is added only when a schema is given.
    static QString FieldTypesSql(bool withOwner);
    static QString ColumnsSql(bool withOwner);
    static QString IndexesSql(bool withOwner);
    static QString PrimaryKeySql(bool withOwner);
    static const QString SchemasSql;
    static const QString DefaultSchemaSql;

private:
    QPair<QString, QString> OracleNames(const QString& schema, const QString& table);
    void ReadColumns(const TBinds& binds, bool withOwner, TTableInfo& info);
    void ReadIndexRows(const TBinds& binds, bool withOwner, TTableInfo& info);
    void ReadPrimaryKey(const TBinds& binds, bool withOwner, TTableInfo& info);
};

// Trims the name and, when it begins with a double quote, removes the enclosing quotes.
QString UnquoteOracleName(const QString& name);
