// Test entry of the engine alone: the engine's own start-up, no application code linked.

#include "session/UEngineInit.h"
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
    InitializeEngine();
    ::testing::AddGlobalTestEnvironment(new TTestDatabaseEnvironment); // gtest owns it
    return RUN_ALL_TESTS();
}
