#pragma once
// Runs one database job at a time on a thread of its own, so that a write strategy converts its next
// batch while the server takes the last one. The owner leaves the job's connection alone between
// Start and Wait: a connection is never used by two threads at once.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class TWriteWorker {
public:
    TWriteWorker() = default;
    ~TWriteWorker(); // waits for a running job; an error nobody waited for is dropped
    TWriteWorker(const TWriteWorker&) = delete;
    TWriteWorker& operator=(const TWriteWorker&) = delete;

    // Off: Start runs the job at once on the caller's thread (for connections that must stay on it).
    void SetConcurrent(bool concurrent) { FConcurrent = concurrent; }
    bool Concurrent() const { return FConcurrent; }

    // Starts the job; the one before must have been waited for. A thread that cannot be started makes
    // the job run at once.
    void Start(std::function<void()> job);
    // True from Start until Wait.
    bool Pending() const { return FPending; }
    // Waits for the job started last and rethrows what it threw; returns at once when none is pending.
    void Wait();

private:
    void Run();
    void Finish(std::exception_ptr error);
    void RunHere(const std::function<void()>& job);

    bool FConcurrent = true;
    bool FPending = false;
    std::exception_ptr FError; // of the pending job, once it is done
    std::mutex FLock;
    std::condition_variable FChanged;
    std::function<void()> FJob; // handed to the thread
    bool FJobDone = true;
    bool FStopping = false;
    std::thread FThread;
};
