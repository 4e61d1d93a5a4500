#pragma once
// Runs blocking engine calls one after another on a thread of their own, so the window keeps
// answering; each call's outcome comes back to the owner's thread through a queued call. Whatever
// a call touches must not be used by another thread until its outcome has arrived.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

class TBackgroundCall : public QObject {
    Q_OBJECT
public:
    // Receives the message of the exception the call raised, empty when it ended normally.
    using TDone = std::function<void(const QString& error)>;

    explicit TBackgroundCall(QObject* parent = nullptr);
    // Waits for a call still running (what it uses belongs to the owner), unless it was abandoned.
    ~TBackgroundCall() override;

    // Queued behind any call still running; done runs on this object's thread unless it was destroyed.
    void Run(std::function<void()> call, TDone done);
    // Calls queued or running whose outcome has not yet arrived.
    int Pending() const { return FPending; }
    // Lets the calls run on without this object: no outcome arrives any more, release runs on the
    // thread once they have ended (it frees what they use), and the thread then ends on its own.
    void Abandon(std::function<void()> release);

private:
    struct TLink;
    QThread* FThread;
    QObject* FWorker;
    std::shared_ptr<TLink> FLink;
    int FPending = 0;
};
