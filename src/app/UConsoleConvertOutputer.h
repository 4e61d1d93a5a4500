#pragma once
// Puts a session's report on the console beside the outputer that writes the log file: it hands
// every line and status event to that outputer unchanged, then shows the report lines and a
// progress line (terminal only) and the row errors (standard error, the first few of each item).

#include "session/UConvertOutputer.h"

#include <exception>
#include <memory>

class TCmdLineConsole;

class TConsoleConvertOutputer : public TConvertOutputer {
    PD_CLASS(TConsoleConvertOutputer)
public:
    static constexpr int RowErrorsShown = 10;

    // The console is borrowed; the inner outputer is owned.
    TConsoleConvertOutputer(std::unique_ptr<TOutputer> inner, TCmdLineConsole* console);
    ~TConsoleConvertOutputer() override;

    void Start() override;
    void Clear() override;
    void Output(const QString& text) override;

    void OnError(TConvertStatus& status) override;
    void OnMessage(TConvertStatus& status) override;
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;
    void OnRunProgress(int running, int ended, int total, qint64 rows, double elapsedMs) override;

private:
    // The log file failed: its error (once) and the line it could not take go to standard error.
    void LogFileFailed(const std::exception& e, const QString& text);

    std::unique_ptr<TOutputer> FInner;
    TConvertOutputer* FInnerConvert = nullptr; // FInner when it follows status events
    TCmdLineConsole* FConsole;
    int FRowErrors = 0;
    bool FLogFileFailed = false;
};
