#include "app/UConvertSessionCmdHandler.h"

#include "app/UConsoleConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UOutputer.h"

bool TConvertSessionCmdHandler::RunSession(const QString& sessionFile, const QString& logFile) {
    FFailedItems.clear();
    std::unique_ptr<TConvertSession> session = FSessionObjectFactory->CreateSessionFromFile(sessionFile);
    std::unique_ptr<TOutputer> outputer = FSessionObjectFactory->CreateLogOutputer(sessionFile, logFile);
    if (FConsole != nullptr) {
        outputer = std::make_unique<TConsoleConvertOutputer>(std::move(outputer), FConsole);
    }
    // Declared last, freed first: the executor, then the outputer, then the session.
    std::unique_ptr<TSessionExecutor> executor = FSessionObjectFactory->CreateExecutor(sessionFile);
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    const bool reachedEnd = executor->Execute();
    if (const auto* convert = dynamic_cast<const TConvertSessionExecutor*>(executor.get())) {
        FFailedItems = convert->FailedItems();
    }
    return reachedEnd && FFailedItems.isEmpty();
}
