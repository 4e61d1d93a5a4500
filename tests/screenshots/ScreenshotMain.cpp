// Opens the main windows of the program on the demo data and saves a PNG of each into the folder
// given as the only argument. The MySQL side is the server named by PENDRAKE_MYSQL_HOST, _PORT, _USER,
// _PASSWORD (database pendrake_demo); the Oracle side is whatever client library the loader finds
// (scripts/screenshots.sh puts the test suite's fake client first, scripted by PENDRAKE_FAKEOCI_SCRIPT).

#include "app/UAppInit.h"
#include "core/UException.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "model/UTableInfo.h"
#include "statements/UTableCreator.h"
#include "statements/UTableInfoMapper.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UDBInfoDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UMainForm.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultModel.h"
#include "ui/UUiClassInit.h"
#include "ui/UVeltrixLogonForm.h"
#include "ui/UViewDataForm.h"
#include "ui/UViewDataModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <cstdio>

namespace {
// Output folder, set from the command line in main before Run; every file name passed to Save is
// joined onto it with a slash.
QString GOut;

// Runs the event loop for at least ms milliseconds, in slices of up to 50 ms each, so layouts,
// deferred paints and queued signals are done before a grab. A plain sleep would leave the window
// unpainted.
void Settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Writes the image into the output folder in the format that the file suffix selects. It prints
// "saved" or "FAILED" with the path, so the log lists each file, and the result feeds the exit
// code.
bool Save(const QImage& image, const char* name) {
    const QString path = GOut + QLatin1Char('/') + QLatin1String(name);
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// Shows and raises the widget, lets it settle for 300 ms, then grabs the widget's own rendering,
// so other windows lying over it do not appear in the picture.
bool Save(QWidget* widget, const char* name) {
    widget->show();
    widget->raise();
    Settle();
    return Save(widget->grab().toImage(), name);
}

// Fills both logon options and opens both connections. The static_casts depend on Run having made
// the factories for the "Mysql" and "Oracle" kinds. Saving each option under its caption adds it
// to the remembered connections that the logon form lists.
void Logon(TDBObjectFactory* source, TDBObjectFactory* target) {
    auto& mysql = static_cast<TMysqlDBLogonOption&>(*source->GetLogon()->GetLogonOption());
    mysql.Server = qEnvironmentVariable("PENDRAKE_MYSQL_HOST");
    mysql.Port = qEnvironmentVariable("PENDRAKE_MYSQL_PORT");
    mysql.Username = qEnvironmentVariable("PENDRAKE_MYSQL_USER");
    mysql.Password = qEnvironmentVariable("PENDRAKE_MYSQL_PASSWORD");
    mysql.Database = QStringLiteral("pendrake_demo");
    mysql.SaveToRegistry(mysql.Username + QLatin1Char('@') + mysql.Server);
    OpenLogonConnection(mysql, *source->GetConnection(), *source->GetLogon()->GetSSHConnection());
    auto& oracle = static_cast<TOracleDBLogonOption&>(*target->GetLogon()->GetLogonOption());
    oracle.Protocol = TOracleDBLogonOption::TcpConnect;
    oracle.Server = QStringLiteral("orahost");
    oracle.Port = QStringLiteral("1521");
    oracle.Database = QStringLiteral("FREEPDB1");
    oracle.Username = QStringLiteral("SCOTT");
    oracle.Password = QStringLiteral("tiger");
    oracle.SaveToRegistry(QStringLiteral("SCOTT@orahost:1521:FREEPDB1"));
    OpenLogonConnection(oracle, *target->GetConnection(), *target->GetLogon()->GetSSHConnection());
}

// Returns the first child of the model's first top-level item. In the source tree this is the
// folder whose first child gets selected, so the model must already be filled when this is called.
QModelIndex TablesFolder(QTreeView* tree) {
    return tree->model()->index(0, 0, tree->model()->index(0, 0));
}

// Takes one picture after another. Each Save result is added into ok, so one failed picture does
// not stop the others; only the exit code reports the failure.
int Run() {
    bool ok = true;
    TDBObjectFactory source(QStringLiteral("Mysql"));
    TDBObjectFactory target(QStringLiteral("Oracle"));
    // The global store points at these stack objects and is cleared again at the end, before they
    // go out of scope.
    DBGlobalStore::SetSourceDBObjectFactory(&source);
    DBGlobalStore::SetDestDBObjectFactory(&target);
    TMainForm::SetNotShowLaunch(true);
    {
        // The logon pages before connecting, filled from the remembered connections.
        Logon(&source, &target);
        // Connecting and then disconnecting leaves both connections remembered but closed, so the
        // logon form shows filled-in fields in their not-yet-connected state.
        source.GetLogon()->Disconnect();
        target.GetLogon()->Disconnect();
        TVeltrixLogonForm logon(&source, &target);
        logon.resize(520, 470);
        // Page 0 of the logon tabs holds the source form and page 1 the target form; each page is
        // shot while it is the current one.
        logon.findChild<QTabWidget*>(QStringLiteral("pcLogon"))->setCurrentIndex(0);
        ok &= Save(&logon, "logon-mysql.png");
        logon.findChild<QTabWidget*>(QStringLiteral("pcLogon"))->setCurrentIndex(1);
        ok &= Save(&logon, "logon-oracle.png");
    }
    // Connects for real this time, before the main form exists; AfterLogon then starts filling the
    // object trees.
    Logon(&source, &target);
    TMainForm form(&source, &target);
    form.resize(1280, 800);
    form.show();
    form.AfterLogon();
    // The trees fill once their names have arrived from the background.
    QElapsedTimer filling;
    filling.start();
    // Waits up to 20 seconds for both views to stop refreshing. After a timeout the run carries
    // on, and the tree may be captured half-filled.
    while ((form.SourceView()->IsRefreshing() || form.TargetView()->IsRefreshing()) &&
           filling.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    auto* tree = form.findChild<QTreeView*>(QStringLiteral("tvSource"));
    // Expands the first folder and selects its first item, so the popup below has an item to open
    // over.
    tree->expand(TablesFolder(tree));
    tree->setCurrentIndex(tree->model()->index(0, 0, TablesFolder(tree)));
    ok &= Save(&form, "main-window.png");

    // The tree with its popup menu open over it.
    auto* panel = form.findChild<QTabWidget*>(QStringLiteral("pcDatabase"));
    auto* popup = form.findChild<QMenu*>(QStringLiteral("pmSourceTree"));
    // at is where the menu will be drawn, in the panel's coordinates: 10 px right of and 6 px
    // below the item's centre. For example, an item centred at (80, 40) in the viewport gives the
    // viewport's offset in the panel plus (90, 46).
    const QRect item = tree->visualRect(tree->currentIndex());
    const QPoint at = tree->viewport()->mapTo(panel, item.center() + QPoint(10, 6));
    // A popup menu is a top-level window, so grabbing the panel does not capture it. The menu is
    // grabbed on its own and painted into the panel image.
    popup->popup(tree->viewport()->mapToGlobal(item.center()));
    Settle();
    QImage image = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage menu = popup->grab().toImage();
    // The canvas widens to fit a menu that reaches past the panel, with 4 px to spare. For
    // example, a panel 600 wide, at.x 500 and a menu 180 wide give a width of 684.
    QImage canvas(qMax(image.width(), at.x() + menu.width() + 4),
                  qMax(image.height(), at.y() + menu.height() + 4), QImage::Format_ARGB32);
    // The area beyond the panel image is painted in the window colour; without this the widened
    // part would hold uninitialised pixels.
    canvas.fill(form.palette().color(QPalette::Window));
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, image);
        painter.drawImage(at, menu);
        painter.setPen(form.palette().color(QPalette::Mid));
        // Draws a one-pixel frame around the pasted menu, pulled in by one pixel on the right and
        // bottom so it stays inside the menu's size.
        painter.drawRect(QRect(at, menu.size()).adjusted(0, 0, -1, -1));
    }
    // Hides the popup so it does not stay open over the next windows.
    popup->hide();
    ok &= Save(canvas, "object-tree.png");

    {
        TViewDataForm viewer(&form);
        viewer.SetFactory(&source);
        // Builds the source dictionary's select-all statement for the customers table of the demo
        // database.
        viewer.Open(source.GetDictionary()->GetSelectAllSql(QStringLiteral("pendrake_demo"),
                                                            QStringLiteral("customers")));
        viewer.show();
        QElapsedTimer wait;
        wait.start();
        // Waits up to 10 seconds for the model to finish loading, settling the event loop in 50 ms
        // steps.
        while (viewer.Model()->IsLoading() && wait.elapsed() < 10000) {
            Settle(50);
        }
        ok &= Save(&viewer, "data-viewer.png");
        viewer.close();
    }
    {
        // A source table mapped to the target, as a conversion offers to create it.
        auto creator = TTableCreator::Create(QStringLiteral("Oracle"));
        // Maps the source's products table to a definition for the target schema; the create-table
        // dialog then shows that definition.
        TTableInfoMapper mapper;
        mapper.SetSourceDictionary(source.GetDictionary());
        auto info =
            mapper.Map(QStringLiteral("Mysql"), QStringLiteral("pendrake_demo"), QStringLiteral("products"),
                       QStringLiteral("Oracle"), QStringLiteral("SCOTT"), QStringLiteral("PRODUCTS"));
        TCreateTableDlg dialog(&form);
        // The creator is owned by the unique_ptr in this block, and both it and the dialog end at
        // the closing brace.
        dialog.SetCreator(creator.get());
        dialog.SetDictionary(target.GetDictionary());
        dialog.ShowTable(info.get());
        ok &= Save(&dialog, "create-table.png");
        dialog.close();
    }
    {
        // The SQL window as a tab of the main window: a query's rows and its status line, then a row
        // being edited (one cell changed and waiting for Post, the next one open in its editor).
        form.findChild<QAction*>(QStringLiteral("actQuerySource"))->trigger();
        // The action opens the SQL window inside the main window's MDI area, and findChild looks
        // for it there. If the window is missing, the pictures that follow cannot be taken, so the
        // run returns 1.
        auto* sql = form.findChild<TSqlForm*>();
        if (sql == nullptr) {
            std::fprintf(stderr, "screenshots: no SQL window\n");
            return 1;
        }
        sql->SetSqlText(QStringLiteral("-- customers with their credit\n"
                                       "select id, name, email, country, credit_limit, notes\n"
                                       "from customers\norder by id;\n"));
        sql->Run();
        QElapsedTimer wait;
        wait.start();
        // Waits up to 10 seconds while the query is still running or the model still has no rows.
        while ((sql->IsRunning() || sql->Model()->rowCount() == 0) && wait.elapsed() < 10000) {
            Settle(50);
        }
        Settle(200);
        ok &= Save(&form, "sql-window.png");
        auto* grid = sql->findChild<QTableView*>(QStringLiteral("grdResult"));
        // Setting row 1, column 3 through the model leaves a pending change. The next cell is then
        // opened in its editor, so the picture shows both an edited row and an open editor.
        sql->Model()->setData(sql->Model()->index(1, 3), QStringLiteral("FR"), Qt::EditRole);
        grid->setCurrentIndex(sql->Model()->index(1, 4));
        grid->setFocus();
        grid->edit(grid->currentIndex());
        if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))) {
            editor->setText(QStringLiteral("25000.00"));
        }
        Settle(200);
        ok &= Save(&form, "sql-edit.png");
        // Drops the pending change so nothing is written to the demo database, then closes every
        // MDI window, including the SQL window.
        sql->Model()->CancelUpdates();
        form.findChild<QMdiArea*>()->closeAllSubWindows();
    }
    {
        TDBInfoDlg info(&source, &target, &form);
        ok &= Save(&info, "db-info.png");
        info.close();
    }
    form.close();
    // Clears the global store so it holds no pointers to the factories, which are destroyed when
    // Run returns.
    DBGlobalStore::SetSourceDBObjectFactory(nullptr);
    DBGlobalStore::SetDestDBObjectFactory(nullptr);
    // Returns 0 only when every Save succeeded.
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendrake"));
    // Exactly one argument is required; otherwise the exit code is 2, which differs from the 1 of
    // a failed run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    GOut = QString::fromLocal8Bit(argv[1]);
    // mkpath creates any missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(GOut);
    InitializeUnits();
    RegisterUiClasses();
    InstallFrontEnd();
    // Any std::exception that leaves Run ends the program with 1 and its message on stderr.
    try {
        return Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(ExceptionMessage(e)));
        return 1;
    }
}
