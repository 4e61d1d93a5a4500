/*
 * Runs each started job either on the caller's thread or on one worker thread, and returns the
 * outcomes to Wait in start order. Start appends to FJobs. Run moves each job through SendNext
 * into FSent and through FinishOldest into FDone, all under FLock, with FChanged announcing
 * changes. Wait takes from the front of FDone, so each Start needs a matching Wait before more
 * than MaxPending pile up.
 */
#include "write/UWriteWorker.h"

#include <stdexcept>
#include <system_error>

namespace {
// Turns a thrown exception into a value, so a failing step still yields an outcome instead of
// ending the worker thread.
std::exception_ptr RunStep(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace

TWriteWorker::~TWriteWorker() {
    if (!FThread.joinable()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FLock);
        // The thread stops only once both queues are empty and no step runs, so no started job is
        // cut off. Outcomes still in FDone are dropped.
        FChanged.wait(lock, [this] { return FJobs.empty() && FSent.empty() && !FRunning; });
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TWriteWorker::Start(std::function<void()> job) {
    Start(std::move(job), nullptr);
}

void TWriteWorker::Start(std::function<void()> send, std::function<void()> finish) {
    if (FPending >= MaxPending) {
        // An error nobody waits for would be lost and its rows with it.
        throw std::logic_error("TWriteWorker: more jobs started than waited for");
    }
    ++FPending;
    // The thread is created on the first concurrent Start. If creating it fails, this job and all
    // later ones run on the caller's thread.
    if (FConcurrent && !FThread.joinable()) {
        try {
            FThread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            FConcurrent = false;
        }
    }
    TJob job{std::move(send), std::move(finish)};
    if (!FConcurrent) {
        RunHere(job);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FJobs.push_back(std::move(job));
    }
    FChanged.notify_all();
}

void TWriteWorker::RunHere(const TJob& job) {
    std::exception_ptr error = RunStep(job.Send);
    if (!error && job.Finish) {
        error = RunStep(job.Finish);
    }
    std::lock_guard<std::mutex> lock(FLock);
    FDone.push_back(std::move(error));
}

void TWriteWorker::Wait() {
    if (FPending == 0) {
        return;
    }
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(FLock);
        // Outcomes come in start order because the thread always takes from the front of FJobs and
        // FSent.
        FChanged.wait(lock, [this] { return !FDone.empty(); });
        error = std::move(FDone.front());
        FDone.pop_front();
    }
    --FPending;
    if (error) {
        std::rethrow_exception(error);
    }
}

void TWriteWorker::Abandon() noexcept {
    while (FPending > 0) {
        try {
            Wait();
        } catch (...) {
            // The caller reports its own failure.
        }
    }
}

void TWriteWorker::Run() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FStopping || !FJobs.empty() || !FSent.empty(); });
        if (CanSendNext()) {
            SendNext(lock);
        } else if (!FSent.empty()) {
            FinishOldest(lock);
        } else {
            return; // stopping, and the destructor saw every job done
        }
    }
}

// A job in one step needs the connection to itself; one in two steps may follow others in flight.
bool TWriteWorker::CanSendNext() const {
    if (FJobs.empty()) {
        return false;
    }
    if (FSent.empty()) {
        return true;
    }
    // With one job already in FSent, a two-step job is also sent, since the count of 1 is below
    // MaxInFlight 2. A one-step job waits until FSent is empty.
    return FJobs.front().Finish && static_cast<int>(FSent.size()) < MaxInFlight;
}

void TWriteWorker::SendNext(std::unique_lock<std::mutex>& lock) {
    TJob job = std::move(FJobs.front());
    FJobs.pop_front();
    FRunning = true;
    // The lock is released while the step runs so the owner can Start or Wait meanwhile. FRunning
    // keeps the destructor from stopping the thread mid-step.
    lock.unlock();
    TSent sent;
    sent.Error = RunStep(job.Send);
    if (!sent.Error) {
        sent.Finish = std::move(job.Finish);
    }
    job = {}; // what the job holds goes before the owner hears it is done
    lock.lock();
    FRunning = false;
    FSent.push_back(std::move(sent));
}

void TWriteWorker::FinishOldest(std::unique_lock<std::mutex>& lock) {
    TSent sent = std::move(FSent.front());
    FSent.pop_front();
    FRunning = true;
    lock.unlock();
    if (sent.Finish) {
        sent.Error = RunStep(sent.Finish);
        sent.Finish = nullptr;
    }
    lock.lock();
    FRunning = false;
    FDone.push_back(std::move(sent.Error));
    FChanged.notify_all();
}
