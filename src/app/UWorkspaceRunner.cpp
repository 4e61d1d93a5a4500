/*
 * Schedules a workspace's sessions over worker threads and gathers their output back in order. Run
 * starts one thread per worker in Work, and each loops on TakeSession. Under TShared's lock,
 * TakeSession picks the first Waiting session whose targets overlap no unfinished earlier session;
 * the worker runs it into a buffered TSessionLog, then stores the log and marks the session Ended.
 * Meanwhile the calling thread waits on the condition variable, hands ended logs on in index order
 * and reports progress. Open must come before Run, because Run starts threads only for the workers
 * Open created; the destructor sets Stopped and joins any thread still running.
 */
#include "app/UWorkspaceRunner.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/UStopSignal.h"
#include "session/UWorkerConnections.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Upper bound on every wait, so progress is reported and stop signals are noticed even when no
// session changes state.
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

enum TState { Waiting, Running, Ended };

// The run log's lines of a session (the engine's warnings, say) are kept with its report.
void KeepLogLine(TBufferedConvertOutputer& buffer, const QString& line) {
    // A line with a level prefix is kept at that level with the prefix stripped; a line with none
    // of these prefixes is kept as info.
    for (const std::uint8_t level : {llInfo, llWarn, llError, llFatal}) {
        const QString prefix = TLogger::LevelPrefix(level);
        if (line.startsWith(prefix)) {
            buffer.KeepLog(level, line.mid(prefix.size()));
            return;
        }
    }
    buffer.KeepLog(llInfo, line);
}
} // namespace

// With a direct sink the entry is consumed at once and nothing is kept; otherwise it waits in
// FEntries until TakeEntries.
void TSessionLog::Add(TEntry entry) {
    if (FDirect) {
        FDirect(entry);
    } else {
        FEntries.push_back(std::move(entry));
    }
}

void TSessionLog::Add(TEntry::TKind kind, const QString& text) {
    TEntry entry;
    entry.Kind = kind;
    entry.Text = text;
    Add(std::move(entry));
}

void TSessionLog::Report(const QString& file, const std::vector<TConvertSessionExecutor::TItemCounts>& items,
                         bool stopped, const QString& error) {
    TEntry entry;
    entry.Kind = TEntry::Report;
    entry.Text = error;
    entry.File = file;
    entry.Items = items;
    entry.Stopped = stopped;
    Add(std::move(entry));
}

// A direct log has no buffer, so there is nothing to move. The buffer's row count is read before
// its records are taken and is added to the worker's counter that progress reads.
void TSessionLog::KeepReport() {
    if (FBuffer == nullptr) {
        return;
    }
    if (FRows != nullptr) {
        FRows->fetch_add(FBuffer->CurrentRows());
    }
    std::vector<TBufferedConvertOutputer::TRecord> records = FBuffer->TakeRecords();
    // An empty take adds no Lines entry, so calling this twice in a row is harmless, as Work does
    // after a failure.
    if (!records.empty()) {
        TEntry entry;
        entry.Kind = TEntry::Lines;
        entry.Records = std::move(records);
        Add(std::move(entry));
    }
}

// One per worker thread. Busy and EndedRows are atomics because Run reads them for progress
// without taking the lock.
struct TWorkspaceRunner::TWorker {
    std::unique_ptr<TWorkerConnections> Connections; // none: the run's own
    TBufferedConvertOutputer Outputer;
    std::atomic<qint64> EndedRows{0};
    std::atomic<bool> Busy{false};
    std::thread Thread;
};

// Everything here is guarded by Lock. States and Logs are indexed like the targets, and
// FinishedWorkers tells Run when every worker loop has ended.
struct TWorkspaceRunner::TShared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<TState> States;
    std::vector<std::unique_ptr<TSessionLog>> Logs;
    int FinishedWorkers = 0;
    bool Stopped = false; // the report failed: no further session starts
};

TWorkspaceRunner::TWorkspaceRunner(int workers, std::vector<QStringList> targets)
    : FWanted(workers), FTargets(std::move(targets)), FShared(std::make_unique<TShared>()) {}

// Stopped is set under the lock so that a TakeSession still waiting sees it and answers -1; every
// thread is joined before the shared state is destroyed.
TWorkspaceRunner::~TWorkspaceRunner() {
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Stopped = true;
    }
    FShared->Changed.notify_all();
    for (auto& worker : FWorkers) {
        if (worker->Thread.joinable()) {
            worker->Thread.join();
        }
    }
}

// The first worker opens no connections of its own, so it is always kept. Each further worker
// copies the current logons, so with FWanted 4 and one failure Open answers 3. ReadSharedSettings
// runs once, before any of them.
int TWorkspaceRunner::Open(const std::function<void(const QString&)>& report) {
    FWorkers.clear();
    TWorkerConnections::ReadSharedSettings();
    FWorkers.push_back(std::make_unique<TWorker>());
    for (int i = 1; i < FWanted; ++i) {
        try {
            auto worker = std::make_unique<TWorker>();
            worker->Connections = TWorkerConnections::OpenLikeCurrent();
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

// A session conflicts when any earlier session that is not Ended (waiting or running) lists one of
// its targets; the caller holds the lock. With targets {A}, {B}, {A}, session 2 waits for session
// 0 even while session 1 runs.
bool TWorkspaceRunner::Conflicts(int index) const {
    const QStringList& mine = FTargets.at(static_cast<std::size_t>(index));
    for (int j = 0; j < index; ++j) {
        if (FShared->States[static_cast<std::size_t>(j)] == Ended) {
            continue;
        }
        for (const QString& target : FTargets.at(static_cast<std::size_t>(j))) {
            if (mine.contains(target)) {
                return true;
            }
        }
    }
    return false;
}

// Marks the chosen session Running before releasing the lock, so no two workers take the same one.
// It answers -1 when nothing is left waiting, even while others still run, so idle workers exit
// instead of spinning.
int TWorkspaceRunner::TakeSession() {
    std::unique_lock<std::mutex> lock(FShared->Lock);
    for (;;) {
        if (FShared->Stopped || StopSignalReceived()) {
            return -1;
        }
        bool waiting = false;
        for (std::size_t i = 0; i < FShared->States.size(); ++i) {
            if (FShared->States[i] != Waiting) {
                continue;
            }
            waiting = true;
            if (!Conflicts(static_cast<int>(i))) {
                FShared->States[i] = Running;
                return static_cast<int>(i);
            }
        }
        if (!waiting) {
            return -1;
        }
        // An earlier session writes where the waiting ones write: they follow it.
        FShared->Changed.wait_for(lock, ProgressInterval);
    }
}

void TWorkspaceRunner::Work(TWorker& worker, const TRun& run) {
    // The scope makes the worker's connections current for this thread, and the diversion routes
    // this thread's run-log lines into the worker's buffer, where they join the report of the
    // session in progress.
    const TWorkerConnections::TScope scope(worker.Connections.get());
    TLogger* runLog = TLog::GetLogger(QStringLiteral("cmdline"));
    TLogger::DivertThread(runLog, [&worker](const QString& line) { KeepLogLine(worker.Outputer, line); });
    for (int index = TakeSession(); index >= 0; index = TakeSession()) {
        worker.Busy.store(true);
        // Each session gets a fresh log, but it shares the worker's outputer and row counter.
        auto log = std::make_unique<TSessionLog>(&worker.Outputer, &worker.EndedRows);
        try {
            run(index, *log);
        } catch (const std::exception& e) {
            // Report lines kept so far go in before the error entry, so a failed session's log
            // reads in the order things happened.
            log->KeepReport();
            log->Error(ExceptionMessage(e));
        } catch (...) {
            log->KeepReport();
            log->Error(QStringLiteral("unknown failure"));
        }
        // This moves any lines reported after the error entry, or all of a successful session's
        // lines.
        log->KeepReport();
        {
            const std::lock_guard<std::mutex> guard(FShared->Lock);
            // The log, state and Busy change together under the lock, so Run never sees an Ended
            // session without its log.
            FShared->Logs[static_cast<std::size_t>(index)] = std::move(log);
            FShared->States[static_cast<std::size_t>(index)] = Ended;
            worker.Busy.store(false);
        }
        FShared->Changed.notify_all();
    }
    TLogger::DivertThread(runLog, nullptr);
    {
        const std::lock_guard<std::mutex> guard(FShared->Lock);
        // Run's loop ends once this count equals the number of workers.
        ++FShared->FinishedWorkers;
    }
    FShared->Changed.notify_all();
}

void TWorkspaceRunner::Run(const TRun& run, const std::function<void(int, TSessionLog&)>& ended,
                           const std::function<void(int)>& skipped,
                           const std::function<void(int, int, qint64)>& progress) {
    TShared& shared = *FShared;
    const std::size_t count = FTargets.size();
    // Every session starts Waiting with an empty log slot, indexed the same way as FTargets.
    shared.States.assign(count, Waiting);
    shared.Logs.clear();
    shared.Logs.resize(count);
    const int workers = static_cast<int>(FWorkers.size());
    for (auto& worker : FWorkers) {
        // The lambda holds run by reference; this is sound only because Run joins every thread
        // before it returns.
        worker->Thread = std::thread([this, w = worker.get(), &run] { Work(*w, run); });
    }
    std::exception_ptr failure;
    std::size_t next = 0; // the first session not yet handed back
    for (bool done = false; !done;) {
        std::vector<std::unique_ptr<TSessionLog>> batch;
        std::size_t from = next;
        {
            std::unique_lock<std::mutex> lock(shared.Lock);
            // Wakes when the next session in order has ended or every worker has finished, and
            // otherwise after the interval so progress can be called. A session that ends out of
            // order waits until all earlier ones have ended.
            shared.Changed.wait_for(lock, ProgressInterval, [&] {
                return (next < count && shared.States[next] == Ended) || shared.FinishedWorkers == workers;
            });
            done = shared.FinishedWorkers == workers;
            // Takes the longest run of consecutive ended sessions from next, moving their logs out
            // so ended is called without the lock held.
            for (; next < count && shared.States[next] == Ended; ++next) {
                batch.push_back(std::move(shared.Logs[next]));
            }
        }
        try {
            for (auto& log : batch) {
                // After a failure the remaining logs are no longer handed on; the loop only waits
                // for the workers to finish.
                if (!failure) {
                    ended(static_cast<int>(from), *log);
                }
                ++from;
            }
            if (!failure && !done) {
                int running = 0;
                qint64 rows = 0;
                for (const auto& worker : FWorkers) {
                    running += worker->Busy.load() ? 1 : 0;
                    // Finished sessions' row counts plus what each worker's current session has
                    // reported so far.
                    rows += worker->EndedRows.load() + worker->Outputer.CurrentRows();
                }
                progress(running, static_cast<int>(next), rows);
            }
        } catch (...) {
            // Stopped keeps TakeSession from starting anything further, while the loop continues
            // until the running sessions end.
            failure = std::current_exception();
            const std::lock_guard<std::mutex> guard(shared.Lock);
            shared.Stopped = true;
        }
    }
    for (auto& worker : FWorkers) {
        worker->Thread.join();
    }
    if (failure) {
        // The failure is rethrown only after every thread has been joined.
        std::rethrow_exception(failure);
    }
    // A stop left some unstarted; later ones may have run before it.
    for (; next < count; ++next) {
        if (shared.States[next] == Ended) {
            ended(static_cast<int>(next), *shared.Logs[next]);
        } else {
            skipped(static_cast<int>(next));
        }
    }
}
