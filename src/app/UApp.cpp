/*
 * Holds the process's single application object: SetInstance stores it in a global pointer and
 * also points the engine's WindowMode query at it, and Run picks the command-line or window path.
 * On the command-line path an exception from RunCmdLine is logged at debug level and becomes exit
 * code 1. On the window path Run marks the object as GUI, attaches the error logs around RunGUI
 * and detaches them afterwards. OpenLog and CloseLog work as a pair: OpenLog adds a file appender
 * writing exception.log under LogFolder and a memory appender that is also published as the shared
 * error memory log, which HandleException clears.
 */
#include "app/UApp.h"

#include "core/UAppPaths.h"
#include "core/UErrorReport.h"
#include "core/UException.h"
#include "core/UFileLogAppender.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "core/UWindowMode.h"

#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace {
// Set only through SetInstance; Instance throws while it is null.
TApp* GInstance = nullptr;
// Capacity handed to the memory appender that OpenLog creates.
constexpr int ErrorMemoryLogMaxSize = 1024;
} // namespace

TApp::TApp(const QString& executablePath, const QStringList& arguments)
    : FAppName(AppNameFromPath(executablePath)), FArguments(arguments) {}

// Detaches any error appenders still attached, so the global logger holds no pointer to an
// appender freed with this object.
TApp::~TApp() {
    CloseLog();
}

TApp* TApp::Instance() {
    if (GInstance == nullptr) {
        throw Exception(QStringLiteral("TApp not create."));
    }
    return GInstance;
}

TApp* TApp::InstanceOrNull() {
    return GInstance;
}

void TApp::SetInstance(TApp* app) {
    GInstance = app;
    // The engine asks through WindowMode, below the application.
    if (app != nullptr) {
        // The lambda reads GInstance on each call instead of capturing app, so the answer follows
        // whichever instance is current.
        WindowMode::SetQuery([] { return GInstance != nullptr && GInstance->IsGUIMode(); });
    } else {
        WindowMode::SetQuery(nullptr);
    }
}

QString TApp::AppNameFromPath(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // Only the first case-sensitive ".exe" is cut: "Tool.EXE" keeps its suffix and "a.exe.exe"
    // becomes "a.exe".
    const int pos = name.indexOf(QStringLiteral(".exe"), 0, Qt::CaseSensitive);
    if (pos >= 0) {
        name.remove(pos, 4);
    }
    return name;
}

QString TApp::LogFolder() const {
    return UserConfigRoot() + QLatin1Char('/') + FAppName;
}

void TApp::Run() {
    TLog::GetGlobalLogger()->Debug(QStringLiteral("Start ") + FAppName);
    // IsCmdLineMode is true as soon as any argument was given; that path never opens the
    // window-mode logs and leaves FIsGUIMode false.
    if (IsCmdLineMode()) {
        try {
            RunCmdLine();
        } catch (const std::exception& e) {
            TLog::GetGlobalLogger()->Debug(ExceptionMessage(e));
            SetExitCode(1);
        }
        return;
    }
    // Set before RunGUI so that, for the rest of the run, HandleException shows the error report
    // and the WindowMode query answers true.
    FIsGUIMode = true;
    OpenLog();
    RunGUI();
    // Skipped if RunGUI throws; the destructor's CloseLog then detaches the appenders.
    CloseLog();
}

QString TApp::GetSystemInfo() const {
    const QLocale locale = QLocale::system();
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() +
           QStringLiteral(")\r\nSystem Language: ") + QLocale::languageToString(locale.language()) +
           QStringLiteral("\r\nSystem Decimal Separator: ") + locale.decimalPoint();
}

void TApp::OpenLog() {
    const QString folder = LogFolder();
    ForceFolder(folder);
    FErrorLogAppender = std::make_unique<TFileLogAppender>(folder + QStringLiteral("/exception.log"));
    FErrorLogAppender->SetErrorLevel();
    TLog::GetGlobalLogger()->AddAppender(FErrorLogAppender.get());
    FErrorMemoryLog = std::make_unique<TMemoryLogAppender>(ErrorMemoryLogMaxSize);
    FErrorMemoryLog->SetErrorLevel();
    TLog::GetGlobalLogger()->AddAppender(FErrorMemoryLog.get());
    SetErrorMemoryLog(FErrorMemoryLog.get());
}

void TApp::CloseLog() {
    if (FErrorLogAppender) {
        TLog::GetGlobalLogger()->RemoveAppender(FErrorLogAppender.get());
        FErrorLogAppender.reset();
    }
    if (FErrorMemoryLog) {
        TLog::GetGlobalLogger()->RemoveAppender(FErrorMemoryLog.get());
        // Clears the shared pointer only while it still refers to this appender, leaving one set
        // elsewhere untouched.
        if (ErrorMemoryLog() == FErrorMemoryLog.get()) {
            SetErrorMemoryLog(nullptr);
        }
        FErrorMemoryLog.reset();
    }
}

void TApp::HandleException(const QString& message) {
    TLog::GetGlobalLogger()->Error(message);
    if (FIsGUIMode) {
        ShowErrorReport(message);
    }
    // Emptied after each reported error, so the memory log afterwards holds only entries logged
    // since.
    if (ErrorMemoryLog() != nullptr) {
        ErrorMemoryLog()->Clear();
    }
}
