#pragma once
// Where the rows of one item go: a destination table (or an SQL file) with its load type, update
// key and field map. The database writer comes from the destination connection's convert object
// factory; the table structure is read through the destination object factory (both borrowed).

#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"

#include <memory>

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TDBTableStruct;
class TDateFormatMatcher;
class TSqlExecutor;
class TSqlWriter;
class TTableDateFormatMatcher;
class TUniDBWriter;

class TTableDestOptions : public TDestOptions {
    PD_CLASS(TTableDestOptions)
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // Raises "TTableDestOptions.LoadFromFile, Parse Fields Error." for an entry of fewer than 3 parts.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetFullDescription() const override;
    QString GetShortName() const override { return Table.Table.trimmed(); }
    bool HasData() const override;
    void Refresh() override;
    void PrepareConvert() override;

    void SetFactories(TDBObjectFactory* dbFactory, TDBConvertObjectFactory* convertFactory);
    TDBTableStruct* TableStruct() const { return FTableStruct.get(); }
    // Detects the date formats of the structure's date fields from source preview rows.
    TDateFormatMatcher* DateFormatMatcher() const;
    // Only the structure's date and time fields keep a date format.
    bool KeepsDateFormat(const QString& fieldName) override;
    // Every field of the destination structure, in order; the date fields with "auto detect".
    void AddAllStructFields();
    // The destination logon's caption; empty without a destination.
    QString GetConnectionCaption() const;

    // Whether the rows go into an SQL file instead of the destination.
    bool WritesSqlFile() const { return !Table.SqlFile.trimmed().isEmpty(); }
    // Statements run through it go into the SQL file, where the run is (borrowed; lives as long as
    // these options).
    TSqlExecutor* SqlFileExecutor();
    // The table an SQL file creates before its rows: the structure of that table comes from these
    // columns (names and DDL types) instead of the destination's dictionary. An empty table name
    // forgets it.
    void PlanNewTable(const QString& table, const QStringList& names, const QStringList& ddlTypes);
    // After an item that wrote no rows (structure only): the statements its script still lacks.
    void FinishSqlFile();

    // "name;db type;date format;nullif" entries joined by "|".
    QString FieldsToText() const;
    void FieldsFromText(const QString& text);

    TDestSchemaOptions Schema;
    TDestTableOptions Table;

protected:
    void ForgetRunFiles() override;

private:
    // The SQL file writer for Table.SqlFile over the destination structure.
    void PrepareSqlWriter();

    QStringList TableSpelling(const QStringList& names) const;
    TSqlWriter& SqlWriter();
    struct TPlannedTable {
        QString Table;
        QStringList Names;
        QStringList Types;
    };

    TDBConvertObjectFactory* FConvertFactory = nullptr;
    TPlannedTable FPlanned;
    std::unique_ptr<TSqlExecutor> FSqlFileExecutor;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TTableDateFormatMatcher> FDateFormatMatcher;
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};
