#pragma once
// Runs a conversion session item by item: configures each item, runs the row converter over it,
// reports every item's result and the run's totals through the outputer (and the batch outputer of
// set sessions). A failing item never stops the run.

#include "session/USessionExecutor.h"

#include "session/UConvertStatus.h"

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

class TBatchOutputer;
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

protected:
    // The row converter; by default the grid data converter found by its composed name.
    virtual std::unique_ptr<TIterativeConverter> CreateConverter();
    // Each report line goes to the outputer and to the debug log.
    void Report(const QString& text);

private:
    void ConvertItem(int index);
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
    bool FStopped = false;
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
