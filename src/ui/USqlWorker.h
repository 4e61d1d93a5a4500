#pragma once
// The SQL window's runner on its worker thread: owns the window's own connection, answers each
// request with a queued signal tagged with its generation. Cancel is the one direct call from the
// window's thread.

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
    std::unique_ptr<TSqlRunner> FRunner;
};
