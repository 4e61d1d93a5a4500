#include "write/UWriteWorker.h"

#include <stdexcept>
#include <system_error>

TWriteWorker::~TWriteWorker() {
    if (!FThread.joinable()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FJobs.empty() && !FRunning; });
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TWriteWorker::Start(std::function<void()> job) {
    if (FPending >= MaxPending) {
        // An error nobody waits for would be lost and its rows with it.
        throw std::logic_error("TWriteWorker: more jobs started than waited for");
    }
    ++FPending;
    if (FConcurrent && !FThread.joinable()) {
        try {
            FThread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            FConcurrent = false;
        }
    }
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

void TWriteWorker::RunHere(const std::function<void()>& job) {
    std::exception_ptr error;
    try {
        job();
    } catch (...) {
        error = std::current_exception();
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
        FChanged.wait(lock, [this] { return FStopping || !FJobs.empty(); });
        if (FJobs.empty()) {
            return; // stopping, and the destructor saw every job done
        }
        std::function<void()> job = std::move(FJobs.front());
        FJobs.pop_front();
        FRunning = true;
        lock.unlock();
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr; // what the job holds goes before the owner hears it is done
        lock.lock();
        FRunning = false;
        FDone.push_back(std::move(error));
        FChanged.notify_all();
    }
}
