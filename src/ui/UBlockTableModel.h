#pragma once
// A table model fed block by block from a reader on a worker thread, shared by the SQL window's result
// and the data viewer: the view asks for more rows as the user scrolls (fetchMore) and a request is
// never waited for. Only the last MaxRowsKept rows are held, so memory stays bounded; the record
// numbers in the vertical header count from the first row read. Answers carry a generation, so those
// to a statement the model has left are dropped.

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QThread;

// A worker's answer to a block request: the rows in the form the queued signal carries and whether
// more follow, or the failure's message.
struct TBlockAnswer {
    QList<QStringList> Rows;
    bool More = false;
    QString Error;
};
// Runs read (append up to maxRows rows; true while more follow) and packs its outcome.
TBlockAnswer ReadBlock(int maxRows, const std::function<bool(int, std::vector<QStringList>&)>& read);

class TBlockTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 50;
    static constexpr int DefaultMaxRowsKept = 100000;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows held at most; older rows are dropped from the front as new blocks arrive.
    int MaxRowsKept() const { return FMaxRowsKept; }
    void SetMaxRowsKept(int rows) { FMaxRowsKept = rows; }
    bool AtEnd() const { return !FMore; }
    // Rows read so far, those dropped from the front included.
    qint64 RowsRead() const { return FFirstRow + static_cast<qint64>(FRows.size()); }

Q_SIGNALS:
    void BlockLoaded();

protected:
    // Whether a reader is there to ask, and the asking (queued to its thread).
    virtual bool HasReader() const = 0;
    virtual void RequestBlock(int generation, int maxRows) = 0;

    // A block arrived: appended, the oldest rows dropped beyond the bound.
    void OnBlock(int generation, const QList<QStringList>& rows, bool more);
    // Empties the rows (inside a model reset of the caller).
    void ClearRows();
    // Ends the worker thread; one still in a call to the server is left to end on its own.
    static void StopThread(QThread* thread);

    int FGeneration = 0;
    QStringList FFields;
    std::deque<QStringList> FRows;
    qint64 FFirstRow = 0;
    bool FMore = false;
    bool FPending = false;
    bool FCancelled = false;
    int FMaxRowsKept = DefaultMaxRowsKept;
};
