/*
 * Runs a session's items in parallel on worker executors and merges what each worker reports back
 * into the executor's totals. ExecuteItemsOnWorkers hands the items to a TParallelItemRunner. Each
 * ended item or key range comes back as a TItemEnd: its buffered output is replayed into the main
 * outputer, and TakeItemEnd files the result under the item's index. An item split into key ranges
 * waits in a map until its last range arrives, with AddRange merging the counts along the way. On
 * the worker side, StartWorker binds a fresh executor to the session, and RunWorkerItem converts
 * one item or range. ApplyKeyRange limits a table source to one range, and on the first range it
 * also makes the plan.
 */
#include "session/UConvertSessionExecutor.h"

#include "core/UException.h"
#include "core/UStopSignal.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "session/UBufferedConvertOutputer.h"
#include "session/UConvertItem.h"
#include "session/UConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UIterativeConverter.h"
#include "session/UKeyRangePlan.h"
#include "session/UParallelItemRunner.h"
#include "session/USessionFileUtil.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"
#include "statements/UDBTableStruct.h"

#include <optional>
#include <utility>

// The parts of the executor that run items on several workers, and tables in key ranges.

namespace {
// Orders results by severity so that a merge keeps the worse one. "Failed" ranks 2, "Partly" ranks
// 1, and any other text, including an empty one, ranks 0.
int ResultRank(const QString& result) {
    if (result == QLatin1String("Failed")) {
        return 2;
    }
    return result == QLatin1String("Partly") ? 1 : 0;
}

// Adds the counts of one key range of an item to those of the item.
void AddRange(TConvertSessionExecutor::TItemResult& item, const TConvertSessionExecutor::TItemResult& part) {
    TConvertSessionExecutor::TItemCounts& to = item.Counts;
    const TConvertSessionExecutor::TItemCounts& from = part.Counts;
    // The merged result can only get worse: a Partly item that meets a Failed range becomes
    // Failed, and Failed stays Failed whatever comes after.
    if (ResultRank(from.Result) > ResultRank(to.Result)) {
        to.Result = from.Result;
    }
    // Only ranges that counted their rows add to the sums. An uncounted range still widens the
    // time span, supplies an error and marks a stop.
    if (from.Counted) {
        to.Read += from.Read;
        to.Written += from.Written;
        to.Refused += from.Refused;
        // -1 means unknown, and the sum stays unknown once either side is: 5 and 3 give 8, while 5
        // and -1 give -1.
        to.Unread = to.Unread < 0 || from.Unread < 0 ? -1 : to.Unread + from.Unread;
    }
    // The item spans from the earliest start to the latest end among its ranges.
    to.Started = qMin(to.Started, from.Started);
    to.Ended = qMax(to.Ended, from.Ended);
    // The first non-empty error in merge order is kept, and merge order is the order in which
    // ranges end, not their key order.
    if (to.FirstError.isEmpty()) {
        to.FirstError = from.FirstError;
    }
    to.Stopped = to.Stopped || from.Stopped;
    // Value changes are summed per column and kind, and a pair not yet seen is appended, so each
    // pair appears once if the list started that way.
    for (const TConvertStatus::TValueChange& change : from.ValueChanges) {
        auto same = std::find_if(to.ValueChanges.begin(), to.ValueChanges.end(), [&](const auto& c) {
            return c.Column == change.Column && c.Kind == change.Kind;
        });
        if (same == to.ValueChanges.end()) {
            to.ValueChanges.push_back(change);
        } else {
            same->Count += change.Count;
        }
    }
    // One failed range marks the whole item failed.
    item.Failed = item.Failed || part.Failed;
    item.Rows += part.Rows;
}
} // namespace

// Replaces any summed Unread with the plan's starting row count minus the rows read, floored at
// zero. A 1000-row plan with 600 rows read gives 400, and 1050 read gives 0. Items without a plan
// or without counts keep their Unread.
void TConvertSessionExecutor::UnreadByPlan(TItemResult& item) {
    // The rows of ranges never read are known only as the table's count at the start.
    if (item.Plan && item.Counts.Counted) {
        item.Counts.Unread = qMax<qint64>(0, item.Plan->Rows - item.Counts.Read);
    }
}

// Files one ended piece of work under its item index. A negative Range is the item's own end: with
// ranges still to come it waits in ranged, otherwise it is final at once. A non-negative Range is
// merged into the waiting item. When the count of ranges to come reaches zero, the merged item
// becomes final. Example: with RangesToCome 3, three range ends count down 3 to 2 to 1 to 0, and
// the third one fills the slot.
void TConvertSessionExecutor::TakeItemEnd(TItemEnd& end, std::vector<std::optional<TItemResult>>& results,
                                          std::map<int, TRangedItem>& ranged) {
    auto& slot = results[static_cast<std::size_t>(end.Index)];
    if (end.Range < 0) {
        if (end.RangesToCome > 0) {
            ranged[end.Index] = {std::move(end.Result), end.RangesToCome};
        } else {
            UnreadByPlan(end.Result);
            slot = std::move(end.Result);
        }
        return;
    }
    // A range whose item is not waiting in ranged is dropped.
    auto it = ranged.find(end.Index);
    if (it == ranged.end()) {
        return;
    }
    TRangedItem& item = it->second;
    AddRange(item.Result, end.Result);
    if (--item.RangesToCome > 0) {
        return;
    }
    // Only the end of the last range to arrive is checked for rows outside the plan.
    if (!end.OutsideError.isEmpty()) {
        Report(QStringLiteral("Rows outside the key ranges of %1 could not be counted: %2")
                   .arg(item.Result.Plan->Table, end.OutsideError));
    } else if (end.RowsOutside > 0) {
        // Rows added after the plan was made: never converted, never silently.
        const TKeyRangePlan& plan = *item.Result.Plan;
        Report(QStringLiteral("%1: %2 rows with %3 outside %4 to %5 (added after the start) were not "
                              "converted.")
                   .arg(plan.Table)
                   .arg(end.RowsOutside)
                   .arg(plan.Column)
                   .arg(plan.Min)
                   .arg(plan.Max));
        TItemCounts& counts = item.Result.Counts;
        // Those rows join the unread count unless it is already unknown (-1), and the item becomes
        // at least Partly and is marked failed.
        counts.Unread = counts.Unread < 0 ? -1 : counts.Unread + static_cast<int>(end.RowsOutside);
        if (ResultRank(counts.Result) < 1) {
            counts.Result = QStringLiteral("Partly");
        }
        item.Result.Failed = true;
    }
    // The entry leaves ranged, so the leftover pass in ExecuteItemsOnWorkers does not file it a
    // second time.
    slot = std::move(item.Result);
    ranged.erase(it);
}

// Never uses workers with fewer than two of them, a batch outputer, no session or file name, or a
// session that writes an SQL file. Otherwise only table-set destinations with several items or
// chunking qualify, along with table-to-table sessions that use chunking.
bool TConvertSessionExecutor::RunsOnWorkers() const {
    // One writer shared by the items (many into one) and one script file (SQL output) take the items
    // one after another; so does the window application's item grid.
    const TConvertSession* session = Session();
    if (FWorkerCount < 2 || FBatchOutputer != nullptr || session == nullptr ||
        session->FileName().isEmpty() || SessionWritesSqlFile(session->FileName())) {
        return false;
    }
    const TConvertTypeOptions& types = *session->ConvertTypeOptions();
    // Type names compare case-insensitively, so "tableset" matches "TableSet".
    const auto is = [](const QString& type, const char* name) {
        return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // A table of a one-table session only gains from workers when it is read in key ranges.
    return (is(types.DestType, "TableSet") && (FItemCount > 1 || FChunkRows > 0)) ||
           (is(types.SourceType, "Table") && is(types.DestType, "Table") && FChunkRows > 0);
}

// Collects each ended item or range into results by item index, and partial ranged items into
// ranged. It then folds them into the executor's lists and totals in item order. Returns the count
// that the runner's Run gives back.
int TConvertSessionExecutor::ExecuteItemsOnWorkers() {
    TParallelItemRunner runner(*this, *Session(), FWorkerCount, FChunkRows);
    // The reported count is the number Open returned, which is not necessarily FWorkerCount.
    const int workers = runner.Open([this](const QString& text) { Report(text); });
    Report(workers == 1 ? QStringLiteral("Converting on 1 worker")
                        : QStringLiteral("Converting on %1 workers").arg(workers));
    std::vector<std::optional<TItemResult>> results(static_cast<std::size_t>(FItemCount));
    std::map<int, TRangedItem> ranged; // items read in key ranges whose ranges have not all ended
    bool stopReported = false;
    const double started = TConvertStatus::TickCount();
    // Each end's buffered output is replayed before its result is filed, so output reaches the
    // main outputer one ended item at a time.
    const auto ended = [&](TItemEnd& end) {
        if (Outputer() != nullptr) {
            TBufferedConvertOutputer::Replay(end.Records, *Outputer());
        }
        TakeItemEnd(end, results, ranged);
    };
    // The Stopped message is reported only once, however many progress calls see the stop.
    const auto progress = [&](int running, int endedItems, qint64 rows) {
        if (!stopReported && (runner.Stopped() || StopSignalReceived())) {
            stopReported = true;
            Report(QStringLiteral("Stopped"));
        }
        if (FConvertOutputer != nullptr) {
            FConvertOutputer->OnRunProgress(running, endedItems, FItemCount, rows,
                                            TConvertStatus::TickCount() - started);
        }
    };
    // FRunner points at the local runner only while Run works, and it is cleared on every way out,
    // including an exception.
    FRunner.store(&runner);
    // A stop set before FRunner was stored is passed on here, so it is not lost.
    if (FStopped) {
        runner.Stop();
    }
    int attempted = 0;
    try {
        attempted = runner.Run(FItemCount, ended, progress);
    } catch (...) {
        FRunner.store(nullptr);
        throw;
    }
    FRunner.store(nullptr);
    // The session counts as stopped if it already was, if the runner stopped, or if a stop signal
    // arrived.
    FStopped = FStopped || runner.Stopped() || StopSignalReceived();
    // Items whose later ranges never started (stopped): the rows of those ranges were not converted.
    for (auto& [index, item] : ranged) {
        UnreadByPlan(item.Result);
        results[static_cast<std::size_t>(index)] = std::move(item.Result);
    }
    // The report's lists and table follow the items' order, whichever ended first.
    for (std::optional<TItemResult>& result : results) {
        // Items that never ended leave an empty slot and add nothing.
        if (!result) {
            continue;
        }
        // Each filed item adds one counts row and one description to either the failed list or the
        // succeeded list.
        FItemCounts.push_back(result->Counts);
        (result->Failed ? FFailedItems : FSucceededItems).append(result->Description);
        FTotalRows += result->Rows;
    }
    return attempted;
}

// Workers start as fresh executors and carry none of this executor's state, so StartWorker must
// set them up.
std::unique_ptr<TConvertSessionExecutor> TConvertSessionExecutor::CreateWorker() const {
    return std::make_unique<TConvertSessionExecutor>();
}

// Binds a worker to the session and to its buffered outputer. The outputer is given the
// converter's status before Start, and the converter watches the run-wide stop flag passed in.
void TConvertSessionExecutor::StartWorker(TConvertSession* session, TBufferedConvertOutputer* outputer,
                                          const std::atomic<bool>* runStop, qint64 chunkRows) {
    FChunkRows = chunkRows;
    FIsWorker = true;
    SetSession(session);
    SetOutputer(outputer);
    FConvertOutputer = outputer;
    outputer->SetStatus(&Converter()->Status());
    outputer->Start();
    Converter()->SetRunStopFlag(runStop);
}

// Converts one item on a worker, or one key range of it when range is not null, and packs the
// outcome. The per-item fields are cleared first because one worker executor takes many items in
// turn. The last counts row recorded becomes the result's counts.
TConvertSessionExecutor::TItemResult TConvertSessionExecutor::RunWorkerItem(int index,
                                                                            const TRangeTask* range) {
    // ApplyKeyRange reads this task to pick its plan and range index.
    FRangeTask = range;
    FPlan.reset();
    FItemCounts.clear();
    FFailedItems.clear();
    FSucceededItems.clear();
    FTotalRows = 0;
    TItemResult result;
    QString escaped;
    // Exceptions do not leave the worker; they are turned into a failed result below.
    try {
        ConvertItem(index);
    } catch (const std::exception& e) {
        escaped = ExceptionMessage(e);
    } catch (...) {
        escaped = QStringLiteral("unknown failure");
    }
    if (!escaped.isEmpty()) {
        // Items report their own failures; this one escaped them, and must still be named.
        Report(QStringLiteral("Convert Failed"));
        Report(escaped);
        const QString name = Session()->GetItemName(index);
        // If the item failed before recording any counts, a Failed row carrying the message is
        // made so the item still appears in the report.
        if (FItemCounts.empty()) {
            TItemCounts counts;
            counts.Name = name;
            counts.Result = QStringLiteral("Failed");
            counts.FirstError = escaped;
            FItemCounts.push_back(counts);
        }
        // An escaped failure overrides any success the item recorded.
        FSucceededItems.clear();
        FFailedItems = {QStringLiteral("Item: ") + name};
    }
    if (!FItemCounts.empty()) {
        result.Counts = FItemCounts.back();
    }
    result.Failed = !FFailedItems.isEmpty();
    // With no succeeded entry, value(0) gives an empty description rather than failing.
    result.Description = result.Failed ? FFailedItems.first() : FSucceededItems.value(0);
    result.Rows = FTotalRows;
    // The plan is moved out, leaving FPlan null for the next item on this worker.
    result.Plan = std::exchange(FPlan, nullptr);
    FRangeTask = nullptr;
    if (result.Plan) {
        try {
            result.DestName = Session()->GetItemDestName(index);
        } catch (const std::exception&) {
            result.Plan.reset(); // the other ranges could not find the table
        }
    }
    return result;
}

// On a worker, limits a table source to one key range. Without a range task this is the first
// range: the plan is made here from the source connection and kept in FPlan for RunWorkerItem to
// return. If no plan can be made, the table is read whole. With a task, the task's shared plan and
// range index are used.
void TConvertSessionExecutor::ApplyKeyRange(int /*index*/) {
    TConvertItem* item = Session()->ConvertItem();
    auto* source = item == nullptr ? nullptr : dynamic_cast<TTableSourceOptions*>(item->SourceOptions());
    // Only workers split: the other ranges of a table need workers to take them.
    if (source == nullptr || !FIsWorker || (FRangeTask == nullptr && FChunkRows <= 0)) {
        return;
    }
    std::shared_ptr<const TKeyRangePlan> plan = FRangeTask != nullptr ? FRangeTask->Plan : nullptr;
    const int range = FRangeTask != nullptr ? FRangeTask->Range : 0;
    if (!plan) {
        TDBObjectFactory* factory = DBGlobalStore::SourceDBObjectFactory();
        if (factory == nullptr || !Session()->CanConvertItem()) {
            return;
        }
        std::optional<TKeyRangePlan> planned = PlanKeyRanges(*factory->GetConnection(), *source, FChunkRows);
        if (!planned) {
            return;
        }
        FPlan = std::make_shared<const TKeyRangePlan>(std::move(*planned));
        plan = FPlan;
        Report(plan->Description());
    }
    // at() throws if the range index is past the end of the plan's ranges.
    const auto [low, high] = plan->Ranges.at(static_cast<std::size_t>(range));
    source->SetKeyRange({plan->Column, low, high});
    // Ranges are reported counting from 1: range index 0 of a 4-range plan shows as "Key range 1
    // of 4".
    Report(QStringLiteral("Key range %1 of %2 of %3: %4 from %5 to %6")
               .arg(range + 1)
               .arg(plan->Ranges.size())
               .arg(plan->Table, plan->Column)
               .arg(low)
               .arg(high));
    auto* dest = dynamic_cast<TTableDestOptions*>(item->DestOptions());
    // Only the first range empties the table; the others add to it.
    if (range > 0 && dest != nullptr &&
        dest->Table.LoadType.compare(QLatin1String("Replace"), Qt::CaseInsensitive) == 0) {
        // The table structure's load type is changed too, so both agree on appending.
        dest->Table.LoadType = QStringLiteral("Append");
        if (dest->TableStruct() != nullptr) {
            dest->TableStruct()->LoadType = dest->Table.LoadType;
        }
    }
}
