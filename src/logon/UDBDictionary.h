#pragma once

#include "core/UObject.h"
#include "core/UStringList.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

class TDBHelper;
class TTableInfo;
class TUniConnection;

// Reads metadata of one connection: schemas, tables, views, column names and types, and full table
// descriptions. Owns a dialect helper for the connection's provider; the connection is borrowed.
class TDBDictionary : public TObject {
    PD_CLASS(TDBDictionary)
public:
    TDBDictionary();
    ~TDBDictionary() override;

    virtual void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info);
    virtual void ReadExtra(const QString& schema, const QString& table, TTableInfo& info);
    virtual QString NormalizeName(const QString& name) const;
    virtual QString GetConnectionCaption() const = 0;
    virtual QStringList GetSchemas() = 0;
    virtual QString GetDefaultSchema() = 0;
    virtual QStringList GetTableNames(const QString& schema) = 0;
    virtual QStringList GetViewNames(const QString& schema) = 0;
    // name=type text per column
    virtual TStringList GetDBFieldTypes(const QString& schema, const QString& table);
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table);
    // Columns that alone form a unique index.
    virtual QStringList GetUniqueKeyFields(const QString& schema, const QString& table);
    virtual QString GetDropTableSql(const QString& schema, const QString& table) const;

    // Stores the connection and creates the helper for its provider.
    void SetConnection(TUniConnection* connection);
    TUniConnection* GetConnection() const { return FConnection; }
    TDBHelper* GetHelper() const { return FHelper.get(); }
    QString GetProviderName() const;
    QString GetDatabaseName() const;
    bool IsFileDatabase() const;
    bool IsSimpleSelect(const QString& sql) const;
    QString GetQualifiedName(const QString& schema, const QString& table) const;
    QString GetSelectAllSql(const QString& schema, const QString& table) const;
    QString GetCountSql(const QString& schema, const QString& table) const;
    // Result column names of the table's select without fetching a row; empty on any error.
    QStringList GetFieldNames(const QString& schema, const QString& table) const;

    // Schema and table chosen in the front end's database tree.
    QString CurrentSchema;
    QString CurrentTable;

    // One row of a query or metadata result, values as text ("" for null).
    class TRowReader {
    public:
        virtual ~TRowReader() = default;
        virtual QString Value(const QString& column) const = 0;
        virtual QString Value(int column) const = 0;
    };

    // (parameter name, text) pairs bound to a metadata statement.
    using TBinds = QList<QPair<QString, QString>>;

protected:
    // Runs a query on the connection and calls onRow for every row, the binds given as text
    // parameters. The query is closed and freed before returning.
    void ForEachRow(const QString& sql, const TBinds& binds,
                    const std::function<void(const TRowReader&)>& onRow) const;
    // Rows of a metadata kind under restrictions (name=value).
    void ForEachMetaRow(const QString& kind, const TStringList& restrictions,
                        const std::function<void(const TRowReader&)>& onRow) const;
    TStringList TableRestrictions(const QString& schema, const QString& table) const;
    // The schema and table a session names, as the dictionary stores them: a part written as a
    // well-formed quoted name is unquoted, and a quoted `db`.`t` gives both.
    QPair<QString, QString> StoredNames(const QString& schema, const QString& table);
    bool HasTableNamed(const QString& schema, const QString& name);

private:
    TUniConnection* FConnection = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
};
