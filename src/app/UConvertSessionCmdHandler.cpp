/*
 * Runs one session file. Under a process-wide lock it checks the file, loads the session, builds
 * the outputer and executor from the factory; execution then happens outside the lock. Afterwards
 * a convert executor's failed items, item counts and stop flag become the handler's results.
 */
#include "app/UConvertSessionCmdHandler.h"

#include "app/UConsoleConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UOutputer.h"

#include <mutex>

std::unique_ptr<TOutputer> TConvertSessionCmdHandler::CreateOutputer(const QString& sessionFile,
                                                                     const QString& logFile) const {
    // With a console the log outputer is wrapped, so each report line reaches both the log file
    // and the screen.
    std::unique_ptr<TOutputer> outputer = FSessionObjectFactory->CreateLogOutputer(sessionFile, logFile);
    if (FConsole != nullptr) {
        outputer = std::make_unique<TConsoleConvertOutputer>(std::move(outputer), FConsole);
    }
    return outputer;
}

bool TConvertSessionCmdHandler::RunSession(const QString& sessionFile, const QString& logFile) {
    // Old results are cleared first, so a session that raises while loading leaves empty results
    // rather than the previous run's.
    FFailedItems.clear();
    FItemCount = 0;
    FItemResults.clear();
    FStopped = false;
    std::unique_ptr<TConvertSession> session;
    std::unique_ptr<TOutputer> outputer;
    // Being destroyed first, the executor never outlives the session and outputer it holds
    // pointers to.
    std::unique_ptr<TSessionExecutor> executor; // declared last, freed first
    {
        // Sessions of a workspace may run side by side: they are loaded one at a time all the same.
        static std::mutex loading;
        const std::lock_guard<std::mutex> guard(loading);
        FSessionObjectFactory->CheckRunnable(sessionFile);
        session = FSessionObjectFactory->CreateSessionFromFile(sessionFile);
        FItemCount = session->GetItemCount();
        // An outputer given through SetOutputer replaces the log file outputer, which is then not
        // created at all.
        if (FOutputer == nullptr) {
            outputer = CreateOutputer(sessionFile, logFile);
        }
        executor = FSessionObjectFactory->CreateExecutor(sessionFile);
    }
    executor->SetSession(session.get());
    // Worker count and chunk rows are passed only to a convert executor; other executors never
    // receive them.
    if (auto* convert = dynamic_cast<TConvertSessionExecutor*>(executor.get())) {
        convert->SetWorkerCount(FWorkerCount);
        convert->SetChunkRows(FChunkRows);
    }
    executor->SetOutputer(FOutputer != nullptr ? FOutputer : outputer.get());
    const bool reachedEnd = executor->Execute();
    bool stopped = false;
    if (const auto* convert = dynamic_cast<const TConvertSessionExecutor*>(executor.get())) {
        // A failed item is always named, even when its description is empty.
        for (const QString& item : convert->FailedItems()) {
            FFailedItems.append(item.isEmpty() ? QStringLiteral("(unnamed item)") : item);
        }
        stopped = convert->WasStopped();
        FItemResults = convert->ItemCounts();
        FStopped = stopped;
    }
    return reachedEnd && FFailedItems.isEmpty() && !stopped;
}
