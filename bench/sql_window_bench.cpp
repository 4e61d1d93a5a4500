// The SQL window on a large select: time from Run until the first rows are in the grid, the time per
// further block as the user scrolls, and the peak memory after scrolling through many blocks. Runs
// offscreen against the server named by PENDRAKE_MYSQL_* (see bench/sql-window.sh); prints one line.
//   sql_window_bench DATABASE TABLE [BLOCKS]

#include "app/UAppInit.h"
#include "core/UException.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultModel.h"
#include "ui/UUiClassInit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Pumps the event loop in slices of at most 5 ms until done returns true, giving false once more
// than timeoutMs have passed; rows reach the form through events, so waiting without processing
// them would never see any.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Peak resident size from getrusage's ru_maxrss; being a peak, it never falls between calls.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main(int argc, char** argv) {
    // Defaults the platform to offscreen so the window can be shown without a display, keeping any
    // value already set; this must happen before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sql_window_bench DATABASE TABLE [BLOCKS]\n");
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString table = QString::fromLocal8Bit(argv[2]);
    // Without a third argument 2000 blocks are scrolled; atoi yields 0 for non-numeric text, which
    // skips the scroll loop.
    const int blocks = argc > 3 ? std::atoi(argv[3]) : 2000;
    InitializeUnits();
    RegisterUiClasses();
    try {
        TDBObjectFactory factory(QStringLiteral("Mysql"));
        auto& option = static_cast<TMysqlDBLogonOption&>(*factory.GetLogon()->GetLogonOption());
        option.Server = qEnvironmentVariable("PENDRAKE_MYSQL_HOST");
        option.Port = qEnvironmentVariable("PENDRAKE_MYSQL_PORT");
        option.Username = qEnvironmentVariable("PENDRAKE_MYSQL_USER");
        option.Password = qEnvironmentVariable("PENDRAKE_MYSQL_PASSWORD");
        option.Database = database;
        OpenLogonConnection(option, *factory.GetConnection(), *factory.GetLogon()->GetSSHConnection());
        // Baseline taken after logging on and before the window exists, printed as base_rss_kb.
        const long baseKb = PeakRssKb();
        TSqlForm window;
        window.SetFactory(&factory);
        window.resize(1000, 700);
        window.show();
        window.SetSqlText(QStringLiteral("select * from ") + table);
        QElapsedTimer timer;
        timer.start();
        window.Run();
        TSqlResultModel* model = window.Model();
        // Both waits allow 600000 ms, the 10 minutes of the message; the second one requires rows,
        // so a run that ended without any is reported as a failure.
        if (!WaitFor([&window, model] { return model->rowCount() > 0 || !window.IsRunning(); }, 600000) ||
            !WaitFor([model] { return model->rowCount() > 0; }, 600000)) {
            std::fprintf(stderr, "no rows within 10 minutes\n");
            return 1;
        }
        const double firstMs = timer.nsecsElapsed() / 1e6;
        auto* grid = window.findChild<QTableView*>(QStringLiteral("grdResult"));
        timer.restart();
        int read = 0;
        // Each pass scrolls to the bottom, asks for more, then waits up to 60 s for RowsRead to
        // grow or the end to be reached; a wait that times out still counts as a block.
        for (int i = 0; i < blocks && !model->AtEnd(); ++i) {
            const qint64 before = model->RowsRead();
            grid->scrollToBottom();
            model->fetchMore({});
            WaitFor([model, before] { return model->RowsRead() > before || model->AtEnd(); }, 60000);
            ++read;
        }
        // Mean time per block, for example 4000 ms over 2000 blocks gives 2.00; with no blocks 0
        // is printed instead of dividing by zero.
        const double perBlockMs = read > 0 ? timer.nsecsElapsed() / 1e6 / read : 0;
        // rows_read comes from RowsRead and rows_held from rowCount, so the two can be compared.
        std::printf("first_rows_ms=%.1f blocks=%d per_block_ms=%.2f rows_read=%lld rows_held=%d "
                    "peak_rss_kb=%ld base_rss_kb=%ld\n",
                    firstMs, read, perBlockMs, static_cast<long long>(model->RowsRead()), model->rowCount(),
                    PeakRssKb(), baseKb);
        window.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
        return 1;
    }
    return 0;
}
