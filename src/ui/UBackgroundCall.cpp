/*
 * Runs queued calls on one worker object living in a private thread and posts each outcome back to
 * the owner's thread. A shared TLink guarded by its mutex lets Abandon cut that path: the worker
 * checks Alive under the same lock before posting, so once Abandon returns no further outcome is
 * posted. FPending is changed only on the owner's thread, by Run, by the posted outcome and by
 * Abandon.
 */
#include "ui/UBackgroundCall.h"

#include "core/UException.h"

#include <QThread>
#include <mutex>

// Whether outcomes may still be posted to the owner; the worker reads it while posting.
struct TBackgroundCall::TLink {
    std::mutex Mutex;
    bool Alive = true;
};

TBackgroundCall::TBackgroundCall(QObject* parent)
    : QObject(parent), FThread(new QThread), FWorker(new QObject), FLink(std::make_shared<TLink>()) {
    FThread->setObjectName(QStringLiteral("BackgroundCall"));
    FWorker->moveToThread(FThread);
    // The worker is deleted as its thread ends, whether the thread ends in the destructor or after
    // Abandon.
    connect(FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread->start();
}

TBackgroundCall::~TBackgroundCall() {
    if (FThread == nullptr) {
        return; // abandoned: the thread ends on its own
    }
    FThread->quit();
    FThread->wait();
    delete FThread;
}

void TBackgroundCall::Run(std::function<void()> call, TDone done) {
    ++FPending;
    QMetaObject::invokeMethod(
        FWorker,
        [this, link = FLink, call = std::move(call), done = std::move(done)]() mutable {
            QString error;
            try {
                call();
            } catch (const std::exception& e) {
                error = ExceptionMessage(e);
            } catch (...) {
                error = QStringLiteral("Unknown error");
            }
            // The lock is held across the posting, so Abandon cannot clear Alive between the check
            // and the post.
            std::lock_guard<std::mutex> lock(link->Mutex);
            if (!link->Alive) {
                return;
            }
            // Posted to this object: dropped by Qt when the owner is gone before it arrives.
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done), error] {
                    --FPending;
                    done(error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TBackgroundCall::Abandon(std::function<void()> release) {
    if (FThread == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FLink->Mutex);
        FLink->Alive = false;
    }
    QThread* thread = FThread;
    // With no owner left to delete it, the thread object deletes itself once its loop ends.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // This is queued to the worker behind the calls already queued, so release runs after all of
    // them have ended and then stops the loop.
    QMetaObject::invokeMethod(
        FWorker,
        [release = std::move(release)] {
            try {
                if (release) {
                    release();
                }
            } catch (...) {
                // Freeing at shutdown: nobody is left to tell.
            }
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    FThread = nullptr;
    FWorker = nullptr;
    FPending = 0;
}
