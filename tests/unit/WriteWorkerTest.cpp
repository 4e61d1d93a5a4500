#include "core/UException.h"
#include "write/UWriteWorker.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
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

// Queued jobs run right after the one before them, without the caller; each Wait reports the oldest
// job's own outcome, and no more jobs are taken than can be waited for.
TEST(WriteWorker, QueuedJobsRunInOrderAndReportInOrder) {
    TWriteWorker worker;
    TGate gate;
    std::vector<int> order;
    std::atomic<int> done = 0;
    worker.Start([&] {
        gate.Pass();
        order.push_back(1);
        throw Exception(QStringLiteral("first refused"));
    });
    for (int i = 2; i <= TWriteWorker::MaxPending; ++i) {
        worker.Start([&, i] {
            order.push_back(i);
            ++done;
        });
    }
    EXPECT_EQ(worker.Pending(), TWriteWorker::MaxPending);
    EXPECT_THROW(worker.Start([] {}), std::logic_error); // its error could never be waited for
    gate.Release();
    while (done < TWriteWorker::MaxPending - 1) {
        std::this_thread::yield(); // the queued jobs run although nobody has waited yet
    }
    try {
        worker.Wait();
        ADD_FAILURE() << "the first job's error was not reported";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("first refused"));
    }
    std::vector<int> expected = {1};
    for (int i = 2; i <= TWriteWorker::MaxPending; ++i) {
        EXPECT_NO_THROW(worker.Wait());
        expected.push_back(i);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(worker.Pending(), 0);
}

namespace {
// What the steps of the jobs did, in the order they did it.
struct TStepLog {
    std::mutex Lock;
    std::vector<std::string> Steps;

    std::function<void()> Note(std::string step) {
        return [this, step] {
            std::lock_guard<std::mutex> lock(Lock);
            Steps.push_back(step);
        };
    }
    bool Has(const std::string& step) {
        std::lock_guard<std::mutex> lock(Lock);
        return std::find(Steps.begin(), Steps.end(), step) != Steps.end();
    }
};
} // namespace

// A job in two steps is sent while the outcome of the one before it is awaited, never more than
// MaxInFlight at once; the outcomes are read and reported in the order the jobs were started.
TEST(WriteWorker, TwoStepJobsAreSentAheadOfTheOutcomesBeforeThem) {
    TWriteWorker worker;
    TGate firstOutcome;
    TStepLog log;
    worker.Start(log.Note("send 1"), [&] {
        firstOutcome.Pass();
        log.Note("read 1")();
        throw Exception(QStringLiteral("first refused"));
    });
    worker.Start(log.Note("send 2"), log.Note("read 2"));
    worker.Start(log.Note("send 3"), log.Note("read 3"));
    while (!log.Has("send 2")) {
        std::this_thread::yield(); // sent while the first outcome is held back
    }
    firstOutcome.Release();
    EXPECT_THROW(worker.Wait(), std::exception);
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_EQ(log.Steps,
              (std::vector<std::string>{"send 1", "send 2", "read 1", "send 3", "read 2", "read 3"}));
}

// A failed send has no outcome to read; a job in one step needs the connection to itself and waits
// for the outcomes of those sent before it.
TEST(WriteWorker, FailedSendSkipsItsReadAndOneStepJobsWaitForTheOutcomes) {
    TWriteWorker worker;
    TStepLog log;
    worker.Start([] { throw Exception(QStringLiteral("link lost")); }, log.Note("read 1"));
    worker.Start(log.Note("send 2"), log.Note("read 2"));
    worker.Start(log.Note("one step"));
    try {
        worker.Wait();
        ADD_FAILURE() << "the failed send was not reported";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("link lost"));
    }
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_NO_THROW(worker.Wait());
    EXPECT_EQ(log.Steps, (std::vector<std::string>{"send 2", "read 2", "one step"}));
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
