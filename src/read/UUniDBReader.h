#pragma once

#include "dac/UUniScript.h"
#include "read/UDBReader.h"

#include <memory>
#include <vector>

class EUniError;
class TDBHelper;
class TUniConnection;
class TUniQuery;

// The database row source: runs the source SELECT (or a script ending in one) over a forward-only
// cursor that streams FetchRows rows per round trip, counts the rows, and gives every value as
// text (bytes as hexadecimal, dates in canonical form when the product asks for it, large objects
// inline or unloaded to files).
class TUniDBReader : public TDBReader {
    PD_CLASS(TUniDBReader)
public:
    TUniDBReader();
    ~TUniDBReader() override;

    void Open() override;
    void Close() override;
    void OpenFirst(int rowCount) override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString GetFieldName(int index) override;
    QString GetFieldTypeName(int index) override;
    QString GetValue(int index) override;
    QString FilteredValue(int index) override;
    QList<QPair<QString, int>> TakeNulledValues() override;
    void SetFetchRows(int value) override;
    int GetFetchRows() override;
    virtual void CountRecords();
    virtual void SetConnection(TUniConnection* connection);

    TUniQuery* GetQuery() const { return Query.get(); }

private:
    bool IsQuerySource() const;
    // Refuses a query source that is not one statement returning rows, before any of it runs.
    void CheckQuerySource();
    // The columns of a query source without running it where the provider can describe it.
    void DescribeQuery();
    void ReplaceQuery();
    void FillFieldNames();
    QString FieldText(int index, bool allowUnload);
    void CountNulledDate(int index);
    void CountByQuery();
    void ScriptError(const EUniError& error, const QString& statement, TErrorAction& action);

    // How a column's values become texts, by its type; found once per column of a result set.
    enum class TColumnText : unsigned char { Unknown, AsIs, Date, Bytes, LargeObject };
    TColumnText ColumnText(int index);

    std::unique_ptr<TUniQuery> Query;
    std::vector<TColumnText> FColumnTexts; // cleared whenever the result set changes
    std::unique_ptr<TUniScript> Script;
    std::unique_ptr<TDBHelper> DBHelper;
    int RecNo = 0;                 // record number of the cursor, for the positioning log line
    bool FFetchFailed = false;     // the cursor broke off: no more rows until the next Open
    std::vector<int> FNulledDates; // by column: dates with zero parts handed over as NULL
};
