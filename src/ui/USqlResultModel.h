#pragma once
// The SQL window's results: runs texts on a worker thread and holds the rows of a query, fetched in
// blocks of 50 as the view scrolls. Only the last MaxRowsKept rows are held, so memory stays bounded;
// the record numbers in the vertical header count from the first row read.

#include "logon/UCachedUpdates.h"
#include "ui/USqlTypes.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>
#include <vector>

class QThread;
class TSqlWorker;
class TUniConnection;

class TSqlResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 50;
    static constexpr int DefaultMaxRowsKept = 100000;
    // Characters of a value the grid shows; the text viewer shows it whole.
    static constexpr int ShownLength = 200;

    explicit TSqlResultModel(QObject* parent = nullptr);
    ~TSqlResultModel() override;

    // The worker connects with the settings of the given connection on its first run.
    void SetConnection(const TUniConnection& settings);
    void Run(const QString& text, bool countRecords);
    // Stops the run between statements or between blocks; what was read stays shown.
    void Cancel();
    bool IsBusy() const { return FRunning || FPending; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void SetMaxRowsKept(int rows) { FMaxRowsKept = rows; }
    bool AtEnd() const { return !FMore; }
    qint64 RowsRead() const { return FFirstRow + static_cast<qint64>(FRows.size()); }
    // The raw value of a cell (null: NULL).
    QString Value(int row, int column) const { return FRows[row].at(column); }
    // Long texts and bytes (shown as hexadecimal) open in the text viewer.
    bool IsLong(int column) const { return FBinary.value(column) || FMemo.value(column); }
    bool IsBinary(int column) const { return FBinary.value(column); }
    // Cached updates: kept until ApplyUpdates writes them or CancelUpdates drops them.
    bool HasUpdates() const { return FUpdates.HasUpdates(); }
    const QString& EditRefusal() const { return FUpdates.Refusal(); }
    void ApplyUpdates();
    void CancelUpdates();

Q_SIGNALS:
    void Progress(qint64 affected);
    void Finished(const TSqlRunOutcome& outcome);
    void BlockLoaded();
    void FetchFailed(const QString& message);
    // A change the result does not allow, with the reason.
    void EditRefused(const QString& reason);
    // The cached updates were written (empty error) or refused by the database.
    void UpdatesApplied(const QString& error);

private:
    void OnFinished(int generation, const TSqlRunOutcome& outcome);
    void OnProgress(int generation, qint64 affected);
    void OnBlock(int generation, const QList<QStringList>& rows, bool more);
    void OnFailed(int generation, const QString& message);
    void StopWorker();
    void Clear();

    QThread* FThread = nullptr;
    TSqlWorker* FWorker = nullptr;
    int FGeneration = 0;
    QStringList FFields;
    QList<bool> FBinary;
    QList<bool> FMemo;
    TCachedUpdates FUpdates;
    bool FApplying = false;
    std::vector<std::pair<qint64, QStringList>> FApplied; // rows being posted, with their new values
    std::deque<QStringList> FRows;
    qint64 FFirstRow = 0;
    bool FMore = false;
    bool FPending = false;
    bool FRunning = false;
    bool FCancelled = false;
    int FMaxRowsKept = DefaultMaxRowsKept;
};
