// Program entry: any parameter selects the unattended command-line run (no display needed);
// without parameters the window application starts.

#include "app/UAppInit.h"
#include "app/UInfoOption.h"
#include "app/UPendrake.h"
#include "app/UUsage.h"
#include "core/UException.h"
#include "core/UStopSignal.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // An information option ends the program with its own code; a negative answer means none was
    // given.
    if (const int code = AnswerInfoOption(argc, argv); code >= 0) {
        return code;
    }
    // Without parameters only the window mode remains, which this entry cannot start. Both
    // branches exit with 2; the first one explains that no display exists.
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
    InstallStopSignalHandlers();
    // Stays 1 when start-up or the run throws.
    int exitCode = 1;
    try {
        TPendrake* pendrake = TPendrake::Instance(QCoreApplication::applicationFilePath(),
                                                  QCoreApplication::arguments().mid(1));
        pendrake->Run();
        exitCode = pendrake->ExitCode();
    } catch (const EAbort&) {
        // Start-up failed and was already reported.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    }
    // Reached on every path, including after an exception.
    TPendrake::FreeInstance();
    return exitCode;
}
