#pragma once

#include "core/UStringList.h"

#include <memory>

class TCreateTableCommand;
class TDBDictionary;
class TDBObjectFactory;
class TTableCreateHelper;
class TTableCreator;

// The create-target-table action of the target-table page: proposes the target table from the
// source (a mapped source table, or the field kinds of a query or file) and lets the user edit it
// in the create-table dialog before it is created on the target factory's connection.
class TDestTableCreator {
public:
    // targetFactory: the program-wide target factory; sourceDictionary reads source tables.
    TDestTableCreator(TDBObjectFactory* targetFactory, TDBDictionary* sourceDictionary);
    ~TDestTableCreator();

    bool CreateFromSourceTable(const QString& sourceType, const QString& sourceSchema,
                               const QString& sourceTable, const QString& targetSchema,
                               const QString& targetTable);
    // fieldKinds: name=ftXxx per source column.
    bool CreateFromFieldKinds(const TStringList& fieldKinds, const QString& schema, const QString& table);
    QString GetTableName() const; // as entered in the dialog

private:
    TDBObjectFactory* FFactory;
    TDBDictionary* FSourceDictionary;
    std::unique_ptr<TTableCreator> FCreator;
    std::unique_ptr<TTableCreateHelper> FHelper;
    std::unique_ptr<TCreateTableCommand> FCommand;
};
