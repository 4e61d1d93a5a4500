// Program entry: any parameter selects the unattended command-line run (no display needed);
// without parameters the window application starts.

#include "app/UAppInit.h"
#include "app/UInfoOption.h"
#include "app/UPendrake.h"
#include "app/UUsage.h"
#include "core/UException.h"
#include "core/UStopSignal.h"
#include "ui/UUiClassInit.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {
// Hands an exception that escapes an event handler to the application's handler; the window
// application keeps running.
class TPendrakeApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (TApp* app = TApp::InstanceOrNull()) {
                app->HandleException(ExceptionMessage(e));
            }
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[]) {
    if (const int code = AnswerInfoOption(argc, argv); code >= 0) {
        return code;
    }
    const bool windows = argc <= 1;
    if (windows && !HasDisplay()) {
        std::fprintf(stderr, "%s", qPrintable(NoDisplayMessage()));
        return 2;
    }
    std::unique_ptr<QCoreApplication> app;
    if (windows) {
        app = std::make_unique<TPendrakeApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Pendrake"));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    InitializeUnits();
    if (windows) {
        RegisterUiClasses();
        InstallFrontEnd();
    } else {
        InstallStopSignalHandlers();
    }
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
    TPendrake::FreeInstance();
    return exitCode;
}
