#include "write/UWriteWorker.h"

#include <stdexcept>
#include <system_error>

TWriteWorker::~TWriteWorker() {
    if (!FThread.joinable()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FJobDone; });
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TWriteWorker::Start(std::function<void()> job) {
    if (FPending) {
        // Its error would be lost and its rows with it.
        throw std::logic_error("TWriteWorker: a job started before the last one was waited for");
    }
    FPending = true;
    FError = nullptr;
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
        FJob = std::move(job);
        FJobDone = false;
    }
    FChanged.notify_all();
}

void TWriteWorker::RunHere(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        FError = std::current_exception();
    }
}

void TWriteWorker::Wait() {
    if (!FPending) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FJobDone; });
    }
    FPending = false;
    if (std::exception_ptr error = std::exchange(FError, nullptr)) {
        std::rethrow_exception(error);
    }
}

void TWriteWorker::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FChanged.wait(lock, [this] { return FStopping || !FJobDone; });
            if (FStopping) {
                return;
            }
            job = std::move(FJob);
        }
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr; // what the job holds goes before the owner hears it is done
        Finish(error);
    }
}

void TWriteWorker::Finish(std::exception_ptr error) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FError = std::move(error);
        FJobDone = true;
    }
    FChanged.notify_all();
}
