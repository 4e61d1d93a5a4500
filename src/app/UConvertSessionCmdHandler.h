#pragma once
// Runs one session file unattended: the session, its log outputer and its executor come from the
// session object factory; the run's outcome goes back to the caller.

#include "core/UObject.h"
#include "session/UConvertSessionExecutor.h"

#include <QStringList>
#include <memory>
#include <vector>

class TCmdLineConsole;
class TConvertSessionObjectFactory;
class TOutputer;

class TConvertSessionCmdHandler : public TObject {
    PD_CLASS(TConvertSessionCmdHandler)
public:
    // Both are borrowed; without a console nothing is shown.
    explicit TConvertSessionCmdHandler(TConvertSessionObjectFactory* factory,
                                       TCmdLineConsole* console = nullptr)
        : FSessionObjectFactory(factory), FConsole(console) {}

    // True when the run reached its end and every item succeeded; a failed or partly converted item
    // makes it false (FailedItems names them). Loading failures raise.
    bool RunSession(const QString& sessionFile, const QString& logFile);
    // Workers for the items of a many-tables session (1: one after another).
    void SetWorkerCount(int workers) { FWorkerCount = workers; }
    // Rows of a key range of a large table on several workers (0: tables are not split).
    void SetChunkRows(qint64 rows) { FChunkRows = rows; }
    // The session reports into outputer (borrowed) instead of the log file and the console: a session
    // run beside others keeps its report until its turn comes.
    void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }
    // The outputer a session run reports into: the log file, and the console when there is one.
    std::unique_ptr<TOutputer> CreateOutputer(const QString& sessionFile, const QString& logFile) const;
    const QStringList& FailedItems() const { return FFailedItems; }
    // Items of the last session run.
    int ItemCount() const { return FItemCount; }
    // What became of each item of the last run, and whether it was stopped.
    const std::vector<TConvertSessionExecutor::TItemCounts>& ItemResults() const { return FItemResults; }
    bool Stopped() const { return FStopped; }

private:
    TConvertSessionObjectFactory* FSessionObjectFactory;
    TCmdLineConsole* FConsole;
    TOutputer* FOutputer = nullptr;
    QStringList FFailedItems;
    int FItemCount = 0;
    int FWorkerCount = 1;
    qint64 FChunkRows = 0;
    std::vector<TConvertSessionExecutor::TItemCounts> FItemResults;
    bool FStopped = false;
};
