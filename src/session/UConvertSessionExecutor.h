#pragma once
// Runs a conversion session item by item: configures each item, runs the row converter over it,
// reports every item's result and the run's totals through the outputer (and the batch outputer of
// set sessions). A failing item never stops the run.

#include "session/USessionExecutor.h"

#include "session/UBufferedConvertOutputer.h"
#include "session/UConvertStatus.h"

#include <QDateTime>
#include <QStringList>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TBatchOutputer;
class TParallelItemRunner;
struct TKeyRangePlan;
class TConvertOutputer;
class TIterativeConverter;

class TConvertSessionExecutor : public TSessionExecutor {
    PD_CLASS(TConvertSessionExecutor)
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    // Also gives the row converter the session's item context.
    void SetSession(TConvertSession* session) override;
    bool Execute() override;
    // Stops after the current row; the current item counts as "Partly", later items are not started.
    void Stop() override;
    virtual void ExecuteItems();

    void SetBatchOutputer(TBatchOutputer* outputer) { FBatchOutputer = outputer; }
    // Items run on this many workers at once, each with its own connections (1, the default: one
    // after another). Only a many-tables session loaded from its file that writes into the database
    // and reports without a batch outputer runs on several; any other runs as with 1.
    void SetWorkerCount(int workers) { FWorkerCount = qMax(1, workers); }
    int WorkerCount() const { return FWorkerCount; }
    // On several workers, a table with a single-column integer primary key and more rows than this is
    // read and written in key ranges of about this many rows by several workers (0, the default: off).
    void SetChunkRows(qint64 rows) { FChunkRows = qMax<qint64>(0, rows); }
    TIterativeConverter* Converter();

    // Results of the last run.
    int TotalRows() const { return FTotalRows; }
    const QStringList& FailedItems() const { return FFailedItems; }
    const QStringList& SucceededItems() const { return FSucceededItems; }
    // The last run was stopped (Stop or a stop signal) before its end.
    bool WasStopped() const { return FWasStopped; }

    // What became of each item's rows, for the table at the end of a run of several items.
    struct TItemCounts {
        QString Name;
        QString Result;
        bool Counted = false; // false: the item failed before it read a row
        int Read = 0;
        int Written = 0;
        int Refused = 0;
        int Unread = -1; // -1: unknown
        QString Source;
        QString Dest;
        QDateTime Started; // UTC
        QDateTime Ended;
        QString FirstError;
        bool Stopped = false; // ended by Stop or a stop signal before its last row
        std::vector<TConvertStatus::TValueChange> ValueChanges;
    };
    const std::vector<TItemCounts>& ItemCounts() const { return FItemCounts; }

    // One item as a worker of a parallel run converted it.
    struct TItemResult {
        TItemCounts Counts;
        QString Description; // as the failed and succeeded lists name it
        bool Failed = false;
        int Rows = 0; // rows it adds to the run's total
        // The item is read in these key ranges (planned by its first range, which it converted).
        std::shared_ptr<const TKeyRangePlan> Plan;
        QString DestName; // the table it wrote to
    };
    // A part of an item: one key range of a table read in ranges, after its first range.
    struct TRangeTask {
        std::shared_ptr<const TKeyRangePlan> Plan;
        int Range = 0;
        QString DestName;
    };
    // One ended item (or key range of one) as its worker left it.
    struct TItemEnd {
        int Index = 0;
        int Range = -1;          // the key range it converted; -1: the whole item or its first range
        int RangesToCome = 0;    // a first range: the item's other ranges, queued for the workers
        qint64 RowsOutside = -1; // the item's last range: rows outside the planned ranges (-1: not counted)
        QString OutsideError;    // why they could not be counted
        TItemResult Result;
        std::vector<TBufferedConvertOutputer::TRecord> Records;
    };
    // A worker's executor of a parallel run (by default one of this class).
    virtual std::unique_ptr<TConvertSessionExecutor> CreateWorker() const;
    // Makes this executor a worker: its session, the outputer that keeps its items' reports and the
    // run's stop flag (all borrowed).
    void StartWorker(TConvertSession* session, TBufferedConvertOutputer* outputer,
                     const std::atomic<bool>* runStop, qint64 chunkRows);
    // Converts one item, or one key range of it, as a worker; never raises.
    TItemResult RunWorkerItem(int index, const TRangeTask* range = nullptr);

protected:
    // The row converter; by default the grid data converter found by its composed name.
    virtual std::unique_ptr<TIterativeConverter> CreateConverter();
    // Each report line goes to the outputer and to the debug log.
    void Report(const QString& text);

private:
    void ConvertItem(int index);
    // A worker's item: the key range it reads (planning the ranges when it is the item's first).
    void ApplyKeyRange(int index);
    // An item read in key ranges while its ranges end.
    struct TRangedItem {
        TItemResult Result;
        int RangesToCome = 0;
    };
    // Keeps what a worker reports of an item or of one of its ranges.
    void TakeItemEnd(TItemEnd& end, std::vector<std::optional<TItemResult>>& results,
                     std::map<int, TRangedItem>& ranged);
    static void UnreadByPlan(TItemResult& item);
    bool RunsOnWorkers() const;
    // The items one after another on the session's connections; answers how many were started.
    int ExecuteItemsInTurn();
    // The items on the workers; answers how many were started.
    int ExecuteItemsOnWorkers();
    void CountItem(int index, const QString& result, const QString& error = QString());
    void ItemFailed(const QString& place, const QString& message, const QString& sourceName);
    void ReportItemResult(const QString& result, int rows, const QString& sourceName);
    // The item's row counts: reported when the converter settled them, kept for the run's table.
    void ReportCountsTable();
    // Many to one: finishes the shared writer when the last item did not; a failure is reported.
    void FinishSharedWriter();
    // The shared writer's AfterWork failed: the items that wrote into it are failed items.
    void SharedWriterFailed(const QString& message);

    int FItemCount = 0;
    int FTotalRows = 0;
    std::unique_ptr<TIterativeConverter> FConverter;
    TConvertOutputer* FConvertOutputer = nullptr;
    TBatchOutputer* FBatchOutputer = nullptr;
    std::atomic<bool> FStopped{false};
    int FWorkerCount = 1;
    qint64 FChunkRows = 0;
    bool FIsWorker = false;
    const TRangeTask* FRangeTask = nullptr;     // the range a worker converts now
    std::shared_ptr<const TKeyRangePlan> FPlan; // planned by the item a worker converts now
    std::atomic<TParallelItemRunner*> FRunner{nullptr};
    bool FWasStopped = false;
    QStringList FFailedItems;
    QStringList FSucceededItems;
    std::vector<TItemCounts> FItemCounts;
    QDateTime FItemStarted;
    struct TSharedItem {
        QString Description;
        QString SourceName;
        std::size_t CountsIndex = 0; // its entry in FItemCounts
    };
    QList<TSharedItem> FSharedItems; // items of this run that wrote into a shared writer
};
