#include "core/UException.h"
#include "write/UWriteWorker.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Holds a job until released, so that the test can see it run beside the caller.
struct TGate {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Open = false;

    void Release() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Open = true;
        }
        Changed.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(Lock);
        Changed.wait(lock, [this] { return Open; });
    }
};
} // namespace

TEST(WriteWorker, RunsTheJobBesideTheCallerAndReportsItsErrorOnWait) {
    TWriteWorker worker;
    TGate gate;
    std::atomic<bool> done = false;
    std::thread::id ranOn;
    worker.Start([&] {
        ranOn = std::this_thread::get_id();
        gate.Pass();
        done = true;
    });
    // The caller goes on while the job waits for it.
    EXPECT_TRUE(worker.Pending());
    EXPECT_FALSE(done);
    EXPECT_THROW(worker.Start([] {}), std::logic_error); // one job at a time, never a lost error
    gate.Release();
    worker.Wait();
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(worker.Pending());

    worker.Start([] { throw Exception(QStringLiteral("Duplicate entry '7'")); });
    try {
        worker.Wait();
        ADD_FAILURE() << "the job's error was not reported";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Duplicate entry '7'"));
    }
    // The error is reported once; the worker takes the next job.
    worker.Start([] {});
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_NO_THROW(worker.Wait()); // nothing pending
}

TEST(WriteWorker, WithoutConcurrencyRunsTheJobAtOnceButStillReportsOnWait) {
    TWriteWorker worker;
    worker.SetConcurrent(false);
    std::thread::id ranOn;
    worker.Start([&] {
        ranOn = std::this_thread::get_id();
        throw Exception(QStringLiteral("refused"));
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(worker.Pending());
    EXPECT_THROW(worker.Wait(), std::exception);
}

TEST(WriteWorker, GoingAwayWaitsForTheRunningJob) {
    std::atomic<bool> done = false;
    {
        TWriteWorker worker;
        worker.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}
