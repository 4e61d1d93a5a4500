#pragma once
// The bare application: name, exception handler, window-mode logs and the run-mode decision.
// Exactly one application object exists per process; Instance() reaches it.

#include "core/UObject.h"

#include <QStringList>
#include <memory>

class TFileLogAppender;
class TMemoryLogAppender;

class TApp : public TObject {
    PD_CLASS(TApp)
public:
    ~TApp() override;

    static TApp* Instance(); // raises "TApp not create." when there is none
    static TApp* InstanceOrNull();

    virtual bool IsCmdLineMode() const { return !FArguments.isEmpty(); }
    virtual void Run();
    virtual bool RunCmdLine() { return false; }
    virtual void RunGUI() = 0;
    virtual QString GetSystemInfo() const;

    void HandleException(const QString& message);
    void OpenLog();
    void CloseLog();

    const QString& AppName() const { return FAppName; }
    bool IsGUIMode() const { return FIsGUIMode; }
    // Parameters after the program name.
    const QStringList& Arguments() const { return FArguments; }
    // Process exit status decided by the run (0 success).
    int ExitCode() const { return FExitCode; }

    // "Pendrake.exe" -> "Pendrake": the first, case-sensitive ".exe" is removed.
    static QString AppNameFromPath(const QString& executablePath);
    // The folder of the window-mode error log: <config root>/<AppName>.
    QString LogFolder() const;

protected:
    TApp(const QString& executablePath, const QStringList& arguments);
    static void SetInstance(TApp* app);
    void SetExitCode(int code) { FExitCode = code; }

private:
    std::unique_ptr<TFileLogAppender> FErrorLogAppender;
    std::unique_ptr<TMemoryLogAppender> FErrorMemoryLog;
    QString FAppName;
    bool FIsGUIMode = false;
    QStringList FArguments;
    int FExitCode = 0;
};
