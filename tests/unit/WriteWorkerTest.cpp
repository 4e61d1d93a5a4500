#include "core/UException.h"
#include "write/UWriteWorker.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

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
    EXPECT_EQ(worker.Pending(), 1);
    EXPECT_FALSE(done);
    gate.Release();
    worker.Wait();
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(worker.Pending(), 0);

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

// A queued job runs right after the one before it, without the caller; each Wait reports the oldest
// job's own outcome, and no more jobs are taken than can be waited for.
TEST(WriteWorker, QueuedJobsRunInOrderAndReportInOrder) {
    TWriteWorker worker;
    TGate gate;
    std::vector<int> order;
    std::atomic<bool> secondDone = false;
    worker.Start([&] {
        gate.Pass();
        order.push_back(1);
        throw Exception(QStringLiteral("first refused"));
    });
    worker.Start([&] {
        order.push_back(2);
        secondDone = true;
    });
    EXPECT_EQ(worker.Pending(), 2);
    EXPECT_THROW(worker.Start([] {}), std::logic_error); // its error could never be waited for
    gate.Release();
    while (!secondDone) {
        std::this_thread::yield(); // the second job runs although nobody has waited yet
    }
    try {
        worker.Wait();
        ADD_FAILURE() << "the first job's error was not reported";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("first refused"));
    }
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(worker.Pending(), 0);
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
    EXPECT_EQ(worker.Pending(), 1);
    EXPECT_THROW(worker.Wait(), std::exception);
}

TEST(WriteWorker, GoingAwayWaitsForEveryJobStarted) {
    std::atomic<int> done = 0;
    {
        TWriteWorker worker;
        for (int i = 0; i < TWriteWorker::MaxPending; ++i) {
            worker.Start([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                ++done;
            });
        }
    }
    EXPECT_EQ(done, TWriteWorker::MaxPending);
}
