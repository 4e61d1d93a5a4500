#pragma once
// Runs the items of a session on several workers at once. Each worker has its own source and
// destination connections (logged on as the run's own, SSH tunnels included), its own copy of the
// session bound to them and its own executor; the first worker uses the run's connections and session.
// Items are handed out in their order; what an item reports reaches the run's outputer together when
// it ends, on the thread that called Run.

#include "session/UBufferedConvertOutputer.h"
#include "session/UConvertSessionExecutor.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TConvertSession;
class TDBConvertObjectFactory;
class TDBObjectFactory;

class TParallelItemRunner {
public:
    using TItemEnd = TConvertSessionExecutor::TItemEnd;
    using TReport = std::function<void(const QString&)>;

    // workers is at least 2; the session (the run's own) and the owner are borrowed. chunkRows: see
    // TConvertSessionExecutor::SetChunkRows.
    TParallelItemRunner(TConvertSessionExecutor& owner, TConvertSession& session, int workers,
                        qint64 chunkRows);
    ~TParallelItemRunner();
    TParallelItemRunner(const TParallelItemRunner&) = delete;
    TParallelItemRunner& operator=(const TParallelItemRunner&) = delete;

    // Opens the other workers' connections and sessions. A worker that cannot log on is reported and
    // left out: the items then run on fewer workers. Answers how many workers run.
    int Open(const TReport& report);
    // Runs the items 0..count-1 and hands each ended item to ended, then calls progress a few times a
    // second; both on this thread. Answers how many items were started. Failures of ended or
    // progress stop the workers and pass on once they have stopped.
    int Run(int count, const std::function<void(TItemEnd&)>& ended,
            const std::function<void(int running, int ended, qint64 rows)>& progress);
    // Every worker stops after its current row; no further item is started. Any thread may call it.
    void Stop();
    bool Stopped() const { return FStopped.load(); }

private:
    struct TWorker;
    void Work(TWorker& worker);
    // The next task (an item index, or a queued range); false when nothing is left.
    bool TakeTask(int& index, std::unique_ptr<TConvertSessionExecutor::TRangeTask>& range);
    // After a task: queues the other ranges of an item that planned them, counts a finished item's
    // ranges and the rows outside them.
    void TaskEnded(TItemEnd& end, const TConvertSessionExecutor::TRangeTask* range);
    std::unique_ptr<TWorker> OpenWorker();

    TConvertSessionExecutor& FOwner;
    TConvertSession& FSession;
    int FWanted;
    qint64 FChunkRows;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    std::atomic<bool> FStopped{false};
    std::atomic<int> FNext{0};
    int FCount = 0;
    void* FShared = nullptr; // the hand-over between workers and Run, while Run runs
};
