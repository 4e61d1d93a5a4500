/*
 * Fills a read-only text tab with the provider name and server version of the source and target
 * connections each time the dialog is shown, and offers Close and Copy. Refresh joins the two
 * blocks built by SideInfo. A side that is null or not connected adds nothing, so the memo is
 * empty when neither side is connected.
 */
#include "ui/UDBInfoDlg.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "logon/UDBObjectFactory.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Gives an empty block for a null factory or a closed connection. A std::exception from
// ServerVersion puts its message where the version would go, so one failing side still leaves the
// other side's block in the text.
QString SideInfo(const QString& heading, TDBObjectFactory* factory) {
    if (factory == nullptr || !factory->GetConnection()->Connected()) {
        return {};
    }
    TUniConnection* connection = factory->GetConnection();
    QString version;
    try {
        version = connection->ServerVersion();
    } catch (const std::exception& e) {
        version = ExceptionMessage(e);
    }
    return heading + QStringLiteral("\nDB Type: ") + connection->ProviderName +
           QStringLiteral("\nVersion: ") + version + QStringLiteral("\n\n");
}
} // namespace

TDBInfoDlg::TDBInfoDlg(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QDialog(parent), FSource(source), FTarget(target) {
    setObjectName(QStringLiteral("DBInfoDlg"));
    setWindowTitle(QStringLiteral("Database Information"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbInfo"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* close = bar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("actClose"));
    QAction* copy = bar->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setShortcut(QKeySequence::Copy);
    layout->addWidget(bar);
    auto* tabs = new QTabWidget(this);
    FMemo = new QPlainTextEdit(tabs);
    FMemo->setObjectName(QStringLiteral("mmoInfo"));
    FMemo->setReadOnly(true);
    tabs->addTab(FMemo, QStringLiteral(" Info"));
    layout->addWidget(tabs, 1);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(FMemo->toPlainText()); });
    resize(520, 360);
}

void TDBInfoDlg::Refresh() {
    FMemo->setPlainText(SideInfo(QStringLiteral("[Source DB]"), FSource) +
                        SideInfo(QStringLiteral("[Target DB]"), FTarget));
}

QString TDBInfoDlg::InfoText() const {
    return FMemo->toPlainText();
}

// Rebuilds the text on every show, so reopening reflects the connections as they are now. InfoText
// sees the result only after a show or an explicit Refresh.
void TDBInfoDlg::showEvent(QShowEvent* event) {
    Refresh();
    QDialog::showEvent(event);
}
