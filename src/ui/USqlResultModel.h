#pragma once
// The SQL window's results: runs texts on a worker thread and holds the rows of a query, fetched in
// blocks as the view scrolls (see TBlockTableModel), with the cached updates of the rows shown.

#include "logon/UCachedUpdates.h"
#include "ui/UBlockTableModel.h"
#include "ui/USqlTypes.h"

#include <vector>

class TSqlWorker;
class TUniConnection;

class TSqlResultModel : public TBlockTableModel {
    Q_OBJECT
public:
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

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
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
    void FetchFailed(const QString& message);
    // A change the result does not allow, with the reason.
    void EditRefused(const QString& reason);
    // The cached updates were written (empty error) or refused by the database.
    void UpdatesApplied(const QString& error);

protected:
    bool HasReader() const override { return FWorker != nullptr; }
    void RequestBlock(int generation, int maxRows) override;

private:
    void OnFinished(int generation, const TSqlRunOutcome& outcome);
    void OnProgress(int generation, qint64 affected);
    void OnFailed(int generation, const QString& message);
    void StopWorker();
    void Clear();

    QThread* FThread = nullptr;
    TSqlWorker* FWorker = nullptr;
    QList<bool> FBinary;
    QList<bool> FMemo;
    TCachedUpdates FUpdates;
    bool FApplying = false;
    std::vector<std::pair<qint64, QStringList>> FApplied; // rows being posted, with their new values
    bool FRunning = false;
};
