// The real executable started without parameters: with a display it runs the window application
// (its logon dialog waits for the user), without one it prints the usage and exits with 2.

#include "support/QtPrinters.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString Program() {
    return QStringLiteral(PENDRAKE_BINARY_DIR "/src/Pendrake");
}
} // namespace

TEST(StartupTest, WithADisplayTheWindowsStartAndKeepRunning) {
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":99");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path());
    process.setProcessEnvironment(env);
    process.start(Program(), {});
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_FALSE(process.waitForFinished(2500)) << process.readAllStandardError().toStdString();
    process.kill();
    process.waitForFinished();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_FALSE(errors.contains("not part of this build")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Can not find class")) << errors.toStdString();
}

TEST(StartupTest, WithoutADisplayTheUsageIsPrinted) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(env);
    process.start(Program(), {});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("Usage: Pendrake"));
}
