// Test entry: a QCoreApplication and the same start-up registrations as the program.

#include "app/UAppInit.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    InitializeUnits();
    return RUN_ALL_TESTS();
}
