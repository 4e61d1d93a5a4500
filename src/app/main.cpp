// Program entry: any parameter selects the unattended command-line run (no display needed);
// without parameters the window application starts.

#include "app/UAppInit.h"
#include "app/UUsage.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc <= 1) {
        if (!HasDisplay()) {
            std::fprintf(stderr, "%s", qPrintable(NoDisplayMessage()));
            return 2;
        }
        std::fprintf(stderr, "%s", qPrintable(WindowModeUnavailableMessage()));
        return 2;
    }
    QCoreApplication app(argc, argv);
    InitializeUnits();
    std::fprintf(stderr, "%s", qPrintable(UsageText()));
    return 2;
}
