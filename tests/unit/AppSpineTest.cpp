/*
 * These tests exercise the application spine through TTestApp, whose hooks append their names to a
 * static list so a test can check which ran and in what order. TConvertApp::Create builds the
 * object, runs its creation hooks and publishes it as the single instance. A second Create while
 * one lives, or a failing CreateObjects, ends in EAbort. Destroying the object runs FreeObjects
 * and clears the instance and the global store. With the argument session=a.uld the app is in
 * command-line mode; with no arguments it is in window mode.
 */
#include "app/UConvertApp.h"
#include "core/UErrorReport.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UWindowMode.h"
#include "session/UConvertGlobalStore.h"
#include "session/UVeltrixSessionObjectFactory.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A minimal product: records the order of its hooks and can fail while creating its objects.
class TTestApp : public TConvertApp {
    PD_CLASS(TTestApp)
public:
    TTestApp(const QString& exe, const QStringList& args) : TConvertApp(exe, args) {}
    // Finalize is called here because virtual calls made from the base destructor would no longer
    // reach this class's FreeObjects override; the first test expects FreeObjects to be recorded
    // on reset.
    ~TTestApp() override { Finalize(); }

    void RunGUI() override { TLog::GetGlobalLogger()->Error("gui error"); }
    bool RunCmdLine() override {
        Calls.append("RunCmdLine");
        return true;
    }
    void CreateObjects() override {
        Calls.append("CreateObjects");
        if (FailCreate) {
            // Thrown from inside Create, before it hands back a pointer.
            throw Exception("plug-in missing");
        }
    }
    void FreeObjects() override { Calls.append("FreeObjects"); }
    std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() override {
        Calls.append("CreateSessionObjectFactory");
        return std::make_unique<TVeltrixSessionObjectFactory>();
    }
    bool DateTimeAsText() const override { return true; }
    TLogonOption* GetSourceLogonOption() const override { return nullptr; }
    TLogonOption* GetDestLogonOption() const override { return nullptr; }

    // Static because Create builds the object itself, so a test can only reach the switch and the
    // list through the class. Both persist across tests, which is why tests clear or reset them.
    static inline QStringList Calls;
    static inline bool FailCreate = false;
};
} // namespace

TEST(AppSpine, StartsInOrderPublishesStoresAndRefusesASecondObject) {
    TTestApp::Calls.clear();
    // Create runs CreateSessionObjectFactory before CreateObjects and publishes the app and its
    // factory before returning.
    auto app = TConvertApp::Create<TTestApp>("/opt/x/Pendrake", {"session=a.uld"});
    EXPECT_EQ(TTestApp::Calls, (QStringList{"CreateSessionObjectFactory", "CreateObjects"}));
    EXPECT_EQ(TApp::Instance(), app.get());
    EXPECT_EQ(TConvertApp::ConvertInstance(), app.get());
    EXPECT_EQ(ConvertGlobalStore::SessionObjectFactory(), app->SessionObjectFactory());
    EXPECT_TRUE(ConvertGlobalStore::DateTimeAsText());
    EXPECT_NE(app->SessionManager(), nullptr);

    // The second object is refused with EAbort, and the first stays the instance.
    EXPECT_THROW(TConvertApp::Create<TTestApp>("/opt/x/Pendrake", {}), EAbort);
    EXPECT_EQ(TApp::Instance(), app.get());

    EXPECT_TRUE(app->IsCmdLineMode());
    app->Run();
    EXPECT_EQ(TTestApp::Calls.last(), "RunCmdLine");
    // Resetting the app destroys it: FreeObjects is the last call recorded. Afterwards
    // InstanceOrNull returns null and both accessors throw "... not create.".
    app.reset();
    EXPECT_EQ(TTestApp::Calls.last(), "FreeObjects");
    EXPECT_EQ(TApp::InstanceOrNull(), nullptr);
    EXPECT_EQ(ConvertGlobalStore::SessionObjectFactory(), nullptr);
    try {
        TApp::Instance();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TApp not create.");
    }
    try {
        TConvertApp::ConvertInstance();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TConvertApp not create.");
    }
}

TEST(AppSpine, FailureWhileCreatingObjectsIsReportedThenAbortsSilently) {
    QStringList reported;
    // The handler collects what the app reports. It is removed again afterwards, together with
    // FailCreate, so later tests are unaffected.
    SetErrorReportHandler([&](const QString& m, const QString&) { reported.append(m); });
    TTestApp::FailCreate = true;
    // The failure message reaches the handler once, then Create throws EAbort and leaves no
    // instance.
    EXPECT_THROW(TConvertApp::Create<TTestApp>("Pendrake", {"x"}), EAbort);
    TTestApp::FailCreate = false;
    SetErrorReportHandler(nullptr);
    EXPECT_EQ(reported, QStringList{"plug-in missing"});
    EXPECT_EQ(TApp::InstanceOrNull(), nullptr);
}

// Only a lower-case .exe is stripped: Pendrake.EXE keeps its suffix, and the log test below uses
// that name as its folder.
TEST(AppSpine, AppNameDropsOnlyALowerCaseExe) {
    EXPECT_EQ(TApp::AppNameFromPath("/usr/bin/Pendrake"), "Pendrake");
    EXPECT_EQ(TApp::AppNameFromPath("C:/x/Pendrake.exe"), "Pendrake");
    EXPECT_EQ(TApp::AppNameFromPath("Pendrake.EXE"), "Pendrake.EXE");
}

// In window mode OpenLog writes only errors, to exception.log under the config home in a folder
// named after the app. /x/Pendrake.EXE gives <home>/Pendrake.EXE/exception.log, each line ending
// in a tab, the message and CRLF.
TEST(AppSpine, WindowModeLogsOnlyErrorsToExceptionLogInTheAppNameFolder) {
    TTempConfigHome home;
    auto app = TConvertApp::Create<TTestApp>("/x/Pendrake.EXE", {});
    EXPECT_FALSE(app->IsCmdLineMode());
    app->OpenLog();
    TLog::GetGlobalLogger()->Info("not logged");
    TLog::GetGlobalLogger()->Error("boom");
    app->CloseLog();
    QFile log(home.Path() + "/Pendrake.EXE/exception.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.endsWith("] [error]\tboom\r\n")) << qPrintable(text);
    EXPECT_FALSE(text.contains("not logged"));
}

TEST(AppSpine, EngineSeesWindowModeOnlyWhileTheApplicationRunsItsWindows) {
    TTempConfigHome home;
    EXPECT_FALSE(WindowMode::IsActive());
    auto app = TConvertApp::Create<TTestApp>("Pendrake", {});
    EXPECT_FALSE(WindowMode::IsActive());
    // Window mode becomes active only once Run runs the windows, and it is cleared when the app is
    // destroyed.
    app->Run();
    EXPECT_TRUE(WindowMode::IsActive());
    app.reset();
    EXPECT_FALSE(WindowMode::IsActive());
}

TEST(AppSpine, UncreatableLogFolderRaisesCannotCreate) {
    TTempConfigHome home;
    // A plain file at the folder's path makes creating the folder fail; the message quotes the
    // full path.
    QFile blocker(home.Path() + "/Pendrake");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    auto app = TConvertApp::Create<TTestApp>("Pendrake", {});
    try {
        app->OpenLog();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot create \"" + home.Path() + "/Pendrake\"");
    }
}

TEST(AppSpine, SystemInfoNamesLanguageAndDecimalSeparator) {
    auto app = TConvertApp::Create<TTestApp>("Pendrake", {});
    // The lines are separated by CRLF. Exactly three are expected; the first is not checked.
    const QStringList lines = app->GetSystemInfo().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("System Language: "));
    EXPECT_TRUE(lines[2].startsWith("System Decimal Separator: "));
}
