#pragma once
// Runs database jobs in the order they were started on a thread of its own, so that a write strategy
// converts its next batch while the server takes the last ones. A second job may be queued behind the
// running one: the thread goes on to it at once, and the server does not wait for the owner to wake
// up between two batches. The owner leaves the jobs' connection alone between Start and the Wait of
// the last job: a connection is never used by two threads at once.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TWriteWorker {
public:
    static constexpr int MaxPending = 2;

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
    // Jobs started and not yet waited for.
    int Pending() const { return FPending; }
    // Waits for the oldest pending job and rethrows what it threw; returns at once when none is pending.
    void Wait();
    // Waits for every pending job and drops their errors: for a caller that is failing already.
    void Abandon() noexcept;

private:
    void Run();
    void RunHere(const std::function<void()>& job);

    bool FConcurrent = true;
    int FPending = 0;
    std::mutex FLock;
    std::condition_variable FChanged;
    // Under FLock: jobs not taken yet, whether the thread runs one, and the outcomes of finished jobs
    // not waited for, oldest first.
    std::deque<std::function<void()>> FJobs;
    bool FRunning = false;
    std::deque<std::exception_ptr> FDone;
    bool FStopping = false;
    std::thread FThread;
};
