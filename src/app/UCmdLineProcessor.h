#pragma once
// The unattended run started with parameters: reads the name=value parameters, attaches the log file
// to the "cmdline" logger, runs Execute inside a guard and decides the process exit code.

#include "core/UObject.h"

#include <QStringList>
#include <memory>

class TCmdLineConsole;
class TConsoleLogAppender;
class TConvertSessionObjectFactory;
class TFileLogAppender;
class TLogger;
class TStringList;
class TWarningRelay;

class TCmdLineProcessor : public TObject {
    PD_CLASS(TCmdLineProcessor)
public:
    // Exit codes of the process.
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitFailure = 1;
    static constexpr int ExitNothingToRun = 2;

    TCmdLineProcessor();
    ~TCmdLineProcessor() override;

    void SetParams(const QStringList& words);
    void SetSessionObjectFactory(TConvertSessionObjectFactory* factory) { FSessionObjectFactory = factory; }

    // ParseParams, then Execute; an exception from Execute is logged and gives false.
    bool RunProcessor();
    // False without parameters; otherwise attaches the log file named by "logfile".
    bool ParseParams();
    virtual bool Execute() { return false; }
    // Called once Execute has ended, however it ended.
    virtual void Finish() {}

    // 0 when everything asked for succeeded, 1 when anything failed, 2 when nothing runnable was asked.
    int ExitCode() const;

    // The trimmed value of the first word "name=value" whose name matches without regard to case;
    // words without "=" never match.
    QString ParamValue(const QString& name) const;
    const TStringList& Params() const { return *FParams; }
    const QString& LogFile() const { return FLogFile; }

protected:
    void LogInfo(const QString& message);
    // Logs at error level and counts the run as failed.
    void LogError(const QString& message);
    void MarkFailed() { FFailed = true; }
    // Replaces the first word for name (or adds one) with "name=value".
    void SetParam(const QString& name, const QString& value);
    void MarkRunnableAsked() { FRunnableAsked = true; }
    // Logs at error level that the parameters ask for nothing runnable (exit code 2).
    void LogNothingToRun(const QString& message);
    TConvertSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory; }
    TCmdLineConsole* Console() const { return FConsole.get(); }

private:
    bool AttachLogFile();

    std::unique_ptr<TStringList> FParams;
    QString FLogFile;
    TConvertSessionObjectFactory* FSessionObjectFactory = nullptr; // borrowed
    TLogger* FLogger = nullptr;                                    // borrowed
    std::unique_ptr<TFileLogAppender> FLogAppender;
    std::unique_ptr<TCmdLineConsole> FConsole;
    std::unique_ptr<TConsoleLogAppender> FConsoleAppender;
    std::unique_ptr<TWarningRelay> FWarningRelay;
    bool FFailed = false;
    bool FRunnableAsked = false;
};
