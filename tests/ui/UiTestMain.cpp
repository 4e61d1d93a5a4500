// Front-end test entry: a QApplication (offscreen unless a platform is chosen), the program's
// start-up registrations and the front end's.

#include "app/UAppInit.h"
#include "support/TestEnv.h"
#include "ui/UUiClassInit.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
class TTestDatabaseEnvironment : public ::testing::Environment {
public:
    void TearDown() override { DropMysqlTestDatabase(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    InitializeUnits();
    RegisterUiClasses();
    InstallFrontEnd();
    ::testing::AddGlobalTestEnvironment(new TTestDatabaseEnvironment); // gtest owns it
    return RUN_ALL_TESTS();
}
