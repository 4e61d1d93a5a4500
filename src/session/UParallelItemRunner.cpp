/*
 * Runs a session's items on several worker threads at once. Open builds the workers. Run starts
 * one thread per worker and then collects ended items on the calling thread. Each worker loops: it
 * takes a task with TakeTask, runs the item or one of its ranges through its own executor, lets
 * TaskEnded queue follow-up ranges or finish an item's last range, and then publishes the end. The
 * TShared hand-over lives on Run's stack only while Run runs; its mutex guards it and its
 * condition variable signals changes. FStopped makes every worker's TakeTask answer false.
 */
#include "session/UParallelItemRunner.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/UStopSignal.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UIterativeConverter.h"
#include "session/UKeyRangePlan.h"
#include "session/UWorkerConnections.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {
// This is the longest wait of Run and of an idle worker before they look again, so progress is
// reported about four times a second even when nothing ends.
constexpr auto ProgressInterval = std::chrono::milliseconds(250);
} // namespace

struct TParallelItemRunner::TWorker {
    // Declared in the order they are built; freed the other way round. The first worker borrows the
    // run's connections.
    std::unique_ptr<TWorkerConnections> Connections;
    std::unique_ptr<TConvertSession> Session;
    TBufferedConvertOutputer Outputer;
    std::unique_ptr<TConvertSessionExecutor> Executor;
    // Run starts this thread, and it runs Work on this worker; Run or the destructor joins it.
    std::thread Thread;
    // This flag is set while the worker runs a task. Run reads it without the lock to count
    // running workers and to add their current rows to the progress.
    std::atomic<bool> Busy{false};
};

namespace {
// Every field is read and written under Lock. Changed wakes Run when a task ends or a worker
// finishes, and it wakes workers waiting for queued ranges.
struct TShared {
    std::mutex Lock;
    std::condition_variable Changed;
    // These are ended tasks not yet passed to Run's ended callback; Run swaps the whole list out
    // each round.
    std::vector<TParallelItemRunner::TItemEnd> Ended;
    // Run is done once this reaches the number of workers.
    int FinishedWorkers = 0;
    // Ranges of items read in key ranges, waiting for a worker; taken before further items.
    std::deque<std::unique_ptr<TConvertSessionExecutor::TRangeTask>> Ranges;
    std::map<const TConvertSessionExecutor::TRangeTask*, int> RangeItems; // queued or running: its item
    // The range that brings its item's count to zero is the item's last, and it triggers the count
    // of rows outside the ranges.
    std::map<int, int> RangesLeft; // per item read in ranges: ranges not yet ended
    // TakeTask raises this when it hands out a whole item, and Work lowers it only after that
    // item's TaskEnded. Ranges the item queues are therefore in place before an idle worker may
    // give up.
    int WholeItemsRunning = 0;     // items that may still queue ranges
};
} // namespace

TParallelItemRunner::TParallelItemRunner(TConvertSessionExecutor& owner, TConvertSession& session,
                                         int workers, qint64 chunkRows)
    : FOwner(owner), FSession(session), FWanted(workers), FChunkRows(chunkRows) {}

// Stops the workers and joins any thread still joinable, so that no thread outlives its worker and
// connections.
TParallelItemRunner::~TParallelItemRunner() {
    Stop();
    for (auto& worker : FWorkers) {
        if (worker->Thread.joinable()) {
            worker->Thread.join();
        }
    }
}

// Builds a worker with fresh connections like the current thread's, and its own session loaded
// from the run's session file while those connections are in scope.
std::unique_ptr<TParallelItemRunner::TWorker> TParallelItemRunner::OpenWorker() {
    auto worker = std::make_unique<TWorker>();
    worker->Connections = TWorkerConnections::OpenLikeCurrent();
    // The session's options take their connections from the stores when they are built and loaded.
    const TWorkerConnections::TScope scope(worker->Connections.get());
    worker->Session = FSession.Factory().CreateSessionFromFile(FSession.FileName());
    return worker;
}

// Rebuilds the worker list. The first worker always exists and uses the run's session and
// connections. Each further worker is tried on its own, so a failed logon only drops that worker.
// Example: with FWanted 4 and the third worker failing, Open reports "Worker 3 of 4 ..." and
// answers 3.
int TParallelItemRunner::Open(const TReport& report) {
    FWorkers.clear();
    TWorkerConnections::ReadSharedSettings();
    auto first = std::make_unique<TWorker>();
    // The first worker uses the connections of the thread that runs the session (a workspace's worker
    // has its own).
    first->Connections = TWorkerConnections::BorrowCurrent();
    first->Executor = FOwner.CreateWorker();
    // Every executor gets the same FStopped, so one Stop reaches all workers.
    first->Executor->StartWorker(&FSession, &first->Outputer, &FStopped, FChunkRows);
    FWorkers.push_back(std::move(first));
    for (int i = 1; i < FWanted; ++i) {
        try {
            auto worker = OpenWorker();
            worker->Executor = FOwner.CreateWorker();
            worker->Executor->StartWorker(worker->Session.get(), &worker->Outputer, &FStopped, FChunkRows);
            FWorkers.push_back(std::move(worker));
        } catch (const std::exception& e) {
            report(QStringLiteral("Worker %1 of %2 could not open its connections: %3")
                       .arg(i + 1)
                       .arg(FWanted)
                       .arg(ExceptionMessage(e)));
        }
    }
    return static_cast<int>(FWorkers.size());
}

void TParallelItemRunner::Stop() {
    FStopped.store(true);
}

// Under the lock, this takes queued ranges first, then the next unstarted item. Otherwise it waits
// while a whole item still runs, since that item may queue ranges. It answers false on a stop, or
// when nothing is queued, left or running.
bool TParallelItemRunner::TakeTask(int& index, std::unique_ptr<TConvertSessionExecutor::TRangeTask>& range) {
    auto* shared = static_cast<TShared*>(FShared);
    std::unique_lock<std::mutex> lock(shared->Lock);
    for (;;) {
        if (FStopped.load() || StopSignalReceived()) {
            return false;
        }
        if (!shared->Ranges.empty()) {
            range = std::move(shared->Ranges.front());
            shared->Ranges.pop_front();
            // The range's item index was recorded when the range was queued.
            index = shared->RangeItems.at(range.get());
            return true;
        }
        if (FNext.load() < FCount) {
            // Every caller holds the lock, so the check and the increment cannot interleave, and
            // each index is handed out once.
            index = FNext.fetch_add(1);
            ++shared->WholeItemsRunning;
            return true;
        }
        // An item under way may still queue its ranges.
        if (shared->WholeItemsRunning == 0) {
            return false;
        }
        // The timed wait lets a stop request or stop signal be noticed even when no notify comes.
        shared->Changed.wait_for(lock, ProgressInterval);
    }
}

// Runs on the worker thread after each task, before the end is published. For a whole item whose
// result carries a plan, range 0 was the item's own run, so ranges 1..count-1 are queued. For
// example, a plan of 4 ranges queues 3 tasks and sets RangesLeft and RangesToCome to 3. Nothing is
// queued when the item failed or was stopped.
void TParallelItemRunner::TaskEnded(TItemEnd& end, const TConvertSessionExecutor::TRangeTask* range) {
    auto* shared = static_cast<TShared*>(FShared);
    const TConvertSessionExecutor::TItemResult& result = end.Result;
    if (range == nullptr) {
        const auto plan = result.Plan;
        // The other ranges follow a first range that went through: the table is there (and emptied).
        if (plan && !result.Failed && !result.Counts.Stopped && !FStopped.load()) {
            const std::lock_guard<std::mutex> guard(shared->Lock);
            const int count = static_cast<int>(plan->Ranges.size());
            for (int r = 1; r < count; ++r) {
                auto task = std::make_unique<TConvertSessionExecutor::TRangeTask>();
                task->Plan = plan;
                task->Range = r;
                task->DestName = result.DestName;
                // The task is keyed by its address, which stays the same while the unique_ptr
                // moves through the deque into a worker.
                shared->RangeItems[task.get()] = end.Index;
                shared->Ranges.push_back(std::move(task));
            }
            shared->RangesLeft[end.Index] = count - 1;
            end.RangesToCome = count - 1;
        }
        return;
    }
    // For a range task, this records which range ended and counts down its item's remaining
    // ranges.
    end.Range = range->Range;
    bool last = false;
    {
        const std::lock_guard<std::mutex> guard(shared->Lock);
        shared->RangeItems.erase(range);
        // Only the range that takes the count to zero does the count below, whichever worker ends
        // it.
        last = --shared->RangesLeft[end.Index] == 0;
    }
    if (!last) {
        return;
    }
    // The count runs outside the lock. A failure is kept in the item's end instead of stopping the
    // worker.
    try {
        TDBObjectFactory* source = DBGlobalStore::SourceDBObjectFactory();
        end.RowsOutside = CountRowsOutside(*source->GetConnection(), *range->Plan);
    } catch (const std::exception& e) {
        end.OutsideError = ExceptionMessage(e);
    }
}

// The worker thread's loop runs tasks until TakeTask answers false. Meanwhile this thread's lines
// of the run log go into the worker's buffered outputer, so they travel with the item's records.
void TParallelItemRunner::Work(TWorker& worker) {
    const TWorkerConnections::TScope scope(worker.Connections.get());
    // The run's log lines of an item (its warnings) belong to the item's report.
    TLogger* runLog = TLog::GetLogger(QStringLiteral("cmdline"));
    TLogger::DivertThread(runLog, [&worker](const QString& line) { worker.Outputer.Output(line); });
    auto* shared = static_cast<TShared*>(FShared);
    int index = 0;
    std::unique_ptr<TConvertSessionExecutor::TRangeTask> range;
    while (TakeTask(index, range)) {
        worker.Busy.store(true);
        TItemEnd end;
        end.Index = index;
        end.Result = worker.Executor->RunWorkerItem(index, range.get());
        // The records buffered during this task are taken into its end record.
        end.Records = worker.Outputer.TakeRecords();
        // TaskEnded runs before the end is published, so ranges it queues are visible before
        // WholeItemsRunning drops.
        TaskEnded(end, range.get());
        {
            const std::lock_guard<std::mutex> guard(shared->Lock);
            if (range == nullptr) {
                --shared->WholeItemsRunning;
            }
            shared->Ended.push_back(std::move(end));
            worker.Busy.store(false);
        }
        // The task object is freed only after TaskEnded has removed its address from RangeItems.
        range.reset();
        // This wakes both Run and any worker waiting in TakeTask for ranges.
        shared->Changed.notify_all();
    }
    // The log is undiverted before the worker counts itself finished, so no later line of this
    // thread lands in the buffer.
    TLogger::DivertThread(runLog, nullptr);
    {
        const std::lock_guard<std::mutex> guard(shared->Lock);
        ++shared->FinishedWorkers;
    }
    shared->Changed.notify_all();
}

// Publishes the shared state and starts one thread per opened worker, then loops on this thread.
// Each round waits up to the interval and takes every ended task. It passes each task to ended,
// then calls progress with the busy workers and with the rows so far: ended rows plus busy
// workers' current rows. The loop ends only when all workers have finished, so the threads are
// joined before the stack-held TShared goes away.
int TParallelItemRunner::Run(int count, const std::function<void(TItemEnd&)>& ended,
                             const std::function<void(int, int, qint64)>& progress) {
    TShared shared;
    FShared = &shared;
    FCount = count;
    FNext.store(0);
    const int workers = static_cast<int>(FWorkers.size());
    for (auto& worker : FWorkers) {
        worker->Thread = std::thread([this, w = worker.get()] { Work(*w); });
    }
    std::exception_ptr failure;
    int endedItems = 0;
    qint64 endedRows = 0;
    for (bool done = false; !done;) {
        std::vector<TItemEnd> batch;
        {
            std::unique_lock<std::mutex> lock(shared.Lock);
            shared.Changed.wait_for(lock, ProgressInterval, [&] {
                return !shared.Ended.empty() || shared.FinishedWorkers == workers;
            });
            batch.swap(shared.Ended);
            // done is judged in the same locked step as the swap, so every end pushed before the
            // last worker finished is in this batch.
            done = shared.FinishedWorkers == workers;
        }
        try {
            for (TItemEnd& end : batch) {
                ++endedItems;
                // Items that end after a failure are still counted, but no further callback runs.
                endedRows += end.Result.Rows;
                if (!failure) {
                    ended(end);
                }
            }
            if (!failure) {
                int running = 0;
                qint64 rows = endedRows;
                for (const auto& worker : FWorkers) {
                    if (worker->Busy.load()) {
                        ++running;
                        rows += worker->Outputer.CurrentRows();
                    }
                }
                progress(running, endedItems, rows);
            }
        } catch (...) {
            // The report cannot go on: the workers stop, then the failure passes on.
            failure = std::current_exception();
            Stop();
        }
    }
    for (auto& worker : FWorkers) {
        worker->Thread.join();
    }
    FShared = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
    // FNext counts the whole items handed out; a stop leaves it below count.
    return qMin(FNext.load(), count);
}
