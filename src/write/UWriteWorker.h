#pragma once
// Runs database jobs in the order they were started on a thread of its own, so that a write strategy
// converts its next batch while the server takes the last ones. Jobs may be queued behind the running
// one: the thread goes on to them at once, and the server does not wait for the owner to wake up
// between two batches. A job in two steps (send, then read the outcome) is sent while the outcome of
// the one before it is still awaited, so that the server finds the next statement waiting. The owner
// leaves the jobs' connection alone between Start and the Wait of the last job: a connection is never
// used by two threads at once.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TWriteWorker {
public:
    static constexpr int MaxPending = 3;
    // Jobs in two steps sent and not yet read.
    static constexpr int MaxInFlight = 2;

    TWriteWorker() = default;
    ~TWriteWorker(); // waits for the jobs started; an error nobody waited for is dropped
    TWriteWorker(const TWriteWorker&) = delete;
    TWriteWorker& operator=(const TWriteWorker&) = delete;

    // Off: Start runs the job at once on the caller's thread (for connections that must stay on it).
    void SetConcurrent(bool concurrent) { FConcurrent = concurrent; }
    bool Concurrent() const { return FConcurrent; }

    // Starts the job after those before it; at most MaxPending jobs may be pending. A thread that
    // cannot be started makes the job run at once.
    void Start(std::function<void()> job);
    // A job in two steps: finish reads the outcome of what send sent, and runs only when send did not
    // fail. Other jobs in two steps may be sent between the two; a job in one step waits for both.
    void Start(std::function<void()> send, std::function<void()> finish);
    // Jobs started and not yet waited for.
    int Pending() const { return FPending; }
    // Waits for the oldest pending job and rethrows what it threw; returns at once when none is pending.
    void Wait();
    // Waits for every pending job and drops their errors: for a caller that is failing already.
    void Abandon() noexcept;

private:
    struct TJob {
        std::function<void()> Send;
        std::function<void()> Finish; // empty for a job in one step
    };
    struct TSent {
        std::function<void()> Finish; // empty when the outcome is known already
        std::exception_ptr Error;
    };

    void Run();
    void RunHere(const TJob& job);
    bool CanSendNext() const;
    void SendNext(std::unique_lock<std::mutex>& lock);
    void FinishOldest(std::unique_lock<std::mutex>& lock);

    bool FConcurrent = true;
    int FPending = 0;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Under FLock: jobs not taken yet, jobs sent whose outcome is not read, whether the thread runs a
    // step, and the outcomes of finished jobs not waited for, oldest first.
    std::deque<TJob> FJobs;
    std::deque<TSent> FSent;
    bool FRunning = false;
    std::deque<std::exception_ptr> FDone;
    bool FStopping = false;
    std::thread FThread;
};
