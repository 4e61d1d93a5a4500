#pragma once

#include "core/UStringList.h"

#include <memory>

class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;
class TTableCreator;
class TTableInfo;

// Creates a missing target table during an unattended run, from the mapped source table or from a
// list of columns; the index statements of a mapped table can run later, after its rows are in.
class TCreateDestTableCommand {
public:
    // A creator for the factory's type, bound to the factory's SQL executor.
    explicit TCreateDestTableCommand(TDBObjectFactory* factory);
    // A creator for the target type, bound to the executor (borrowed).
    TCreateDestTableCommand(const QString& targetType, TSqlExecutor* executor);
    ~TCreateDestTableCommand();

    // Dictionary the source tables are read from (borrowed).
    void SetSourceDictionary(TDBDictionary* dictionary) { FSourceDictionary = dictionary; }
    // Tables created from a source table take the target's names for their unquoted spelling.
    void SetFoldNames(bool fold) { FFoldNames = fold; }

    QString CreateFromSourceTable(const QString& sourceType, const QString& sourceSchema,
                                  const QString& sourceTable, const QString& targetType,
                                  const QString& targetSchema, const QString& targetTable);
    void CreateIndexes();
    // fields: name=column type, or a bare name for the default type.
    QString CreateFromFieldList(const QString& schema, const QString& table, const TStringList& fields);

    TTableCreator* GetCreator() const { return FCreator.get(); }
    // The columns of the last table as it was created: final names and their DDL types (the
    // creator's default type for a column without one). Empty before a table was created.
    void CreatedColumns(QStringList& names, QStringList& ddlTypes) const;

private:
    TSqlExecutor* FExecutor;
    std::unique_ptr<TTableCreator> FCreator;
    std::unique_ptr<TTableInfo> FInfo;
    TDBDictionary* FSourceDictionary = nullptr;
    bool FFoldNames = false;
};
