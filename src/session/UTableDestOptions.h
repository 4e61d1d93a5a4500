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
    TDBConvertObjectFactory* FConvertFactory = nullptr;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TTableDateFormatMatcher> FDateFormatMatcher;
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};
