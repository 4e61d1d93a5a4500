/*
 * Drives one unattended run. RunProcessor calls ParseParams, which needs at least one parameter
 * and attaches the log file, then calls Execute inside a catch, then Finish. Messages go to the
 * "cmdline" logger, which always feeds the console appender and, once a log file is named, also a
 * file appender at info level. A TWarningRelay on the global logger copies engine warnings into
 * that same logger. FFailed and FRunnableAsked decide ExitCode, and the destructor removes every
 * appender the object added, so no logger keeps a pointer to a freed appender.
 */
#include "app/UCmdLineProcessor.h"

#include "app/UCmdLineConsole.h"
#include "app/UConsoleLogAppender.h"
#include "core/UException.h"
#include "core/UFileLogAppender.h"
#include "core/ULog.h"
#include "core/UStringList.h"

#include <QFile>

// Passes the engine's warnings (a column created differently than asked, say) on to the run's report;
// errors reach the report through the code that catches them.
class TWarningRelay : public TLogAppender {
public:
    explicit TWarningRelay(TLogger* target) : FTarget(target) { Level = llWarn; }
    void Append(const QString& text) override {
        const QString prefix = TLogger::LevelPrefix(llWarn);
        // Only text carrying the warning prefix is forwarded, with the prefix cut off; error-level
        // text that passes the appender's level is dropped here.
        if (text.startsWith(prefix)) {
            FTarget->Warn(text.mid(prefix.size()));
        }
    }

private:
    TLogger* FTarget; // borrowed
};

// FConsoleAppender and FWarningRelay are built from FConsole and FLogger, which are declared
// earlier in the class and so are initialised first; reordering the fields would hand them unset
// pointers.
TCmdLineProcessor::TCmdLineProcessor()
    : FParams(std::make_unique<TStringList>()), FLogger(TLog::GetLogger(QStringLiteral("cmdline"))),
      FConsole(TCmdLineConsole::ForProcess()),
      FConsoleAppender(std::make_unique<TConsoleLogAppender>(FConsole.get())),
      FWarningRelay(std::make_unique<TWarningRelay>(FLogger)) {
    FLogger->AddAppender(FConsoleAppender.get());
    TLog::GetGlobalLogger()->AddAppender(FWarningRelay.get());
}

TCmdLineProcessor::~TCmdLineProcessor() {
    TLog::GetGlobalLogger()->RemoveAppender(FWarningRelay.get());
    FLogger->RemoveAppender(FConsoleAppender.get());
    if (FLogAppender) {
        FLogger->RemoveAppender(FLogAppender.get());
    }
}

void TCmdLineProcessor::SetParams(const QStringList& words) {
    FParams->Clear();
    for (const QString& word : words) {
        FParams->Add(word);
    }
}

void TCmdLineProcessor::SetParam(const QString& name, const QString& value) {
    FParams->SetValues(name, value);
}

QString TCmdLineProcessor::ParamValue(const QString& name) const {
    for (const QString& word : FParams->Items()) {
        // Splits at the first "=", so "sql=a=b" gives the value "a=b"; the name is not trimmed, so
        // " logfile=x" does not match "logfile".
        const qsizetype pos = word.indexOf(QLatin1Char('='));
        if (pos >= 0 && word.left(pos).compare(name, Qt::CaseInsensitive) == 0) {
            return word.mid(pos + 1).trimmed();
        }
    }
    return {};
}

bool TCmdLineProcessor::AttachLogFile() {
    FLogFile = ParamValue(QStringLiteral("logfile"));
    if (FLogFile.isEmpty()) {
        return true;
    }
    // A log file that cannot be written would leave the run without its report: say so and stop.
    QFile file(FLogFile);
    // Opening in append mode tests writability without truncating an existing log; the handle is
    // closed again because the file appender opens the file itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        FConsole->ErrorLine(QStringLiteral("error: Cannot write log file \"") + FLogFile +
                            QStringLiteral("\": ") + file.errorString());
        // With nothing runnable asked yet, this makes ExitCode return 1 instead of 2.
        MarkFailed();
        return false;
    }
    file.close();
    FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
    FLogAppender->SetInfoLevel();
    FLogger->AddAppender(FLogAppender.get());
    return true;
}

bool TCmdLineProcessor::ParseParams() {
    // Without parameters RunProcessor returns false, logs nothing and skips Finish; ExitCode then
    // gives 2.
    if (FParams->IsEmpty()) {
        return false;
    }
    return AttachLogFile();
}

bool TCmdLineProcessor::RunProcessor() {
    if (!ParseParams()) {
        return false;
    }
    bool result = false;
    try {
        result = Execute();
    } catch (const std::exception& e) {
        // Logging may itself throw when the log file fails; the inner catch falls back to standard
        // error so that failure is still shown.
        try {
            LogError(ExceptionMessage(e));
        } catch (const std::exception& logError) {
            // The log file itself failed after the start: standard error is all that is left.
            FConsole->ErrorLine(QStringLiteral("error: ") + ExceptionMessage(logError));
        }
        MarkFailed();
    }
    // Runs whether Execute returned or threw, but not when ParseParams failed.
    Finish();
    return result;
}

int TCmdLineProcessor::ExitCode() const {
    if (!FRunnableAsked) {
        // Example: nothing runnable and no failure gives 2; nothing runnable but a failure gives
        // 1; a runnable request gives 0 or 1.
        return FFailed ? ExitFailure : ExitNothingToRun;
    }
    return FFailed ? ExitFailure : ExitSuccess;
}

void TCmdLineProcessor::LogInfo(const QString& message) {
    FLogger->Info(message);
}

// Unlike LogError this leaves FFailed unset, so the exit code stays 2 unless something else
// failed.
void TCmdLineProcessor::LogNothingToRun(const QString& message) {
    FLogger->Error(message);
}

void TCmdLineProcessor::LogError(const QString& message) {
    FFailed = true;
    FLogger->Error(message);
}
