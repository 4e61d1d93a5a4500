#pragma once

#include "write/UDBWriteExecutor.h"

#include <memory>
#include <optional>
#include <vector>

class TUniLoader;
class TVirtualTable;

// Bulk load: rows collect in an in-memory table that the loader sends every 2000 rows and at Finish,
// each load in a transaction of its own. A load the database refuses is rolled back whole and all
// its rows are reported in FailedRows.
class TLoaderExecutor : public TDBWriteExecutor {
    PD_CLASS(TLoaderExecutor)
public:
    TLoaderExecutor();
    ~TLoaderExecutor() override;

    void SetQuery(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    std::unique_ptr<TUniLoader> Loader;
    std::unique_ptr<TVirtualTable> Table;

private:
    QVariant ValueOf(TFieldType type, int fieldIndex, const QString& value);
    QVariant DateOf(int fieldIndex, const QString& value);
    // The value of a date text already in the field's own layout; invalid when the parser must read it.
    QDateTime CanonicalDateOf(int fieldIndex, const QString& value);
    void Load();
    void NextRecord();
    void ForgetRowTexts();

    std::vector<TFieldType> FieldTypes;
    std::vector<std::optional<QString>> DateMasks; // the mask of each date field, once it is known
    std::vector<QStringList> RowTexts;             // value texts of the rows in Table, for FailedRows
    int FilledRows = 0; // rows of RowTexts written; the one after them takes the current row
};
