#pragma once
// Destination side of a many-to-many table map: the source-to-destination table pairs [TableMaps],
// a column map per source table [FieldsMaps], and the creation of missing destination tables whose
// indexes are added only after their rows are loaded.

#include "core/UDataConvertModel.h"
#include "core/UStringList.h"
#include "session/UItemMapItem.h"

#include <memory>

class TCreateDestTableCommand;
class TDBObjectFactory;
class TDestOptions;
class TSourceOptions;
class TSqlExecutor;

class TTableItemMapDestColumnOptions : public TDataConvertModel {
    PD_CLASS(TTableItemMapDestColumnOptions)
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // TableMaps replaces the items when the key holds any; FieldsMaps is read with its quotes removed.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Borrowed; without a destination factory no table is created.
    void SetFactories(TDBObjectFactory* sourceFactory, TDBObjectFactory* destFactory);
    // Where the statements that create a table go: the given executor (the SQL file of a run that
    // writes a script; borrowed), or with nullptr the destination database.
    void SetScriptExecutor(TSqlExecutor* executor) { FScriptExecutor = executor; }
    // Creates the destination table when existingTables lacks it; returns the name to use. Failures
    // are logged and leave the name unchanged.
    QString PrepareDestination(const QString& destName, const QStringList& existingTables,
                               TSourceOptions& source, const QString& destSchema);
    // For a new table: a map of all source columns onto the destination's fields, stored under the
    // source name; otherwise the stored map selects source columns and destination fields.
    void ApplyColumnMap(const QString& sourceName, TSourceOptions& source, TDestOptions& dest);
    // Refuses a destination name taken from a source table that the destination dialect would read
    // as a quoted name (`db`.`t`): it would name another table than the one it came from.
    void CheckDerivedName(const QString& name) const;
    // Index statements of the table created for the current item, if any.
    void CreateIndexesOfNewTable();
    // The columns of the table created for the current item (final names and DDL types).
    void NewTableColumns(QStringList& names, QStringList& ddlTypes) const;

    // How created tables and columns are named: "Upper" (names the destination can read unquoted take
    // its case for them) or "AsIs" (the source's spelling); empty takes [DBImport] NameCase of
    // config.ini, whose default is Upper.
    QString NameCase;
    bool FoldsNames() const;

    bool NewTable = false;
    QList<TItemMapItem>* Items = nullptr; // shared with the item map
    TStringList FieldsMaps;               // source name=column map text

    // Rows "included;source column;destination field;date format;flag" joined by "|".
    static void ReadColumnMap(const QString& sourceName, const QString& text, TSourceOptions& source,
                              TDestOptions& dest);

private:
    TStringList MappedColumns(const TSourceOptions& source) const;

    TDBObjectFactory* FSourceFactory = nullptr;
    TDBObjectFactory* FDestFactory = nullptr;
    TSqlExecutor* FScriptExecutor = nullptr;
    std::unique_ptr<TCreateDestTableCommand> FCommand;
};
