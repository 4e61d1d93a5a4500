// Test entry: a QCoreApplication and the same start-up registrations as the program.

#include "app/UAppInit.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class TTestDatabaseEnvironment : public ::testing::Environment {
public:
    void TearDown() override { DropMysqlTestDatabase(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    InitializeUnits();
    ::testing::AddGlobalTestEnvironment(new TTestDatabaseEnvironment); // gtest owns it
    return RUN_ALL_TESTS();
}
