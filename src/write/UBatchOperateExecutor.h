#pragma once

#include "write/UDBWriteExecutor.h"
#include "write/URowTextBuffer.h"

#include <QVariant>
#include <memory>
#include <vector>

class TDBHelper;
class TUniParam;

// Array binding: the rows of a batch of 1000 fill element k of every parameter of the load type's
// statement, which runs once per batch. Values are converted as one-by-one writing converts them.
// Where the provider reports the outcome of each row, a refused row goes to FailedRows with its own
// message and the other rows of its batch are written; otherwise, or when the whole execution fails,
// the rows since the last commit are rolled back and reported. Commits follow the dialect's commit
// interval rounded up to whole batches, and the rows since the last commit are kept until then: when
// the commit is refused or the link is lost, they are the failed rows.
class TBatchOperateExecutor : public TDBWriteExecutor {
    PD_CLASS(TBatchOperateExecutor)
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;

    void SetQuery(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    int LastRowIndex = -1;
    int CommitRows = 0; // rows after which a commit is due, a whole number of batches
    std::vector<TFieldType> FieldTypes;

    // Text longer than this many bytes, or binary values longer than MaxInlineBinaryBytes, travel as
    // temporary large objects (a round trip or more each): such a row is written on its own, so that
    // neither its batch's column nor a failure of its large object concerns the other rows.
    static constexpr int MaxInlineTextBytes = 4000;
    static constexpr int MaxInlineBinaryBytes = 2000;

private:
    // The element value of a column's text; an invalid QVariant for NULL.
    QVariant ValueOf(TFieldType type, int fieldIndex, const QString& value);
    QVariant NumberOf(TFieldType type, int fieldIndex, const QString& value);
    QVariant LobOf(TFieldType type, const QString& value);
    // Runs the rows of the batch.
    void ExecuteBatch();
    // Runs elements [offset, offset + count), which hold the kept rows keptRows[0..count); the rows
    // refused one by one are recorded, a failure of the whole execution raises.
    void ExecuteElements(int offset, int count, const int* keptRows);
    void RefuseRow(int keptRow, const QString& message);
    // The whole execution failed: the rows since the last commit are gone. Raises.
    [[noreturn]] void FailWhole(const std::exception& e);
    // Commits when due (or always with force), after running the rows of the batch.
    void CommitIfDue(bool force);
    // Raises the messages of the rows refused by this write, if any.
    void RaiseRefusals();
    bool UseTransactions() const;
    bool ConnectionAlive() const;
    // The kept rows that were not refused become the failed rows; the text saying how many.
    QString ReportKeptRowsLost(const QString& cause);
    void DropKeptRows();
    void ClearParams();

    std::unique_ptr<TDBHelper> DBHelper;
    std::vector<TUniParam*> Params;
    TRowTextBuffer Kept;          // rows since the last commit, the open row last
    std::vector<char> Refused;    // per kept row: refused and reported already
    std::vector<int> BatchRows;   // per element of the batch: its kept row
    std::vector<char> BitColumns; // per column: a BIT column, which takes integers
    QString Refusals;             // message lines of the rows refused by this write
    int RowsInBatch = 0;
    bool RowNeedsLob = false; // the open row has a value that needs a temporary large object
    bool PreparedHere = false;
};
