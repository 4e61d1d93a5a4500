#include "ui/UBackgroundCall.h"

#include "core/UException.h"

#include <QThread>

TBackgroundCall::TBackgroundCall(QObject* parent)
    : QObject(parent), FThread(new QThread), FWorker(new QObject) {
    FThread->setObjectName(QStringLiteral("BackgroundCall"));
    FWorker->moveToThread(FThread);
    connect(FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread->start();
}

TBackgroundCall::~TBackgroundCall() {
    FThread->quit();
    FThread->wait();
    delete FThread;
}

void TBackgroundCall::Run(std::function<void()> call, TDone done) {
    ++FPending;
    QMetaObject::invokeMethod(
        FWorker,
        [this, call = std::move(call), done = std::move(done)]() mutable {
            QString error;
            try {
                call();
            } catch (const std::exception& e) {
                error = ExceptionMessage(e);
            } catch (...) {
                error = QStringLiteral("Unknown error");
            }
            // Posted to this object: dropped by Qt when the owner is already gone.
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
