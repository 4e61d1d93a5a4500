#pragma once

#include "logon/UUniDBDictionary.h"

// MySQL metadata from INFORMATION_SCHEMA, one statement per kind of information and table.
// Schema and table names are bound as parameters, never pasted into the statement.
class TMysqlDBDictionary : public TUniDBDictionary {
    PD_CLASS(TMysqlDBDictionary)
public:
    QStringList GetSchemas() override;
    QString GetDefaultSchema() override;
    TStringList GetDBFieldTypes(const QString& schema, const QString& table) override;
    std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table) override;

    static const QString SchemasSql;
    static const QString FieldTypesSql;
    static const QString ColumnsSql;
    static const QString IndexesSql;
    static const QString IndexTypesSql;

protected:
    QString TableTypeName() const override;

private:
    void ReadColumns(const QString& schema, const QString& table, TTableInfo& info);
    void ReadIndexRows(const QString& schema, const QString& table, TTableInfo& info);
    TBinds NameBinds(const QString& schema, const QString& table);
    bool QuotesDefaultLiterals() const;
};
