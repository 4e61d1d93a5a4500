#pragma once
// The SQL window's runner on its worker thread: owns the window's own connection, answers each
// request with a queued signal tagged with its generation. Cancel is the one direct call from the
// window's thread; it returns at once and interrupts the server from a pool thread.

#include "logon/UCachedUpdates.h"
#include "ui/USqlTypes.h"

#include <QObject>
#include <QStringList>
#include <memory>

class TUniConnection;

class TSqlWorker : public QObject {
    Q_OBJECT
public:
    explicit TSqlWorker(const TUniConnection& settings);
    ~TSqlWorker() override;

    void Run(int generation, const QString& text, bool countRecords);
    void Fetch(int generation, int maxRows);
    void Cancel();
    void Apply(int generation, TCachedUpdates updates);

Q_SIGNALS:
    void Progress(int generation, qint64 affected);
    void Finished(int generation, const TSqlRunOutcome& outcome);
    void BlockRead(int generation, const QList<QStringList>& rows, bool more);
    void Failed(int generation, const QString& message);
    void Applied(int generation, const QString& error);

private:
    // Shared with a cancel under way, which may outlive the worker.
    std::shared_ptr<TSqlRunner> FRunner;
};
