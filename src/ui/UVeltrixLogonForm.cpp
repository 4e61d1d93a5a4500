/*
 * Puts the source and target logon forms on two tabs of one dialog with OK, Cancel and Help; each
 * form is taken from its factory's logon. OK accepts only when both embedded forms report a
 * connection; otherwise it switches to the missing tab and says which end to log on to. Showing
 * the dialog refreshes both forms' status. Closing it by any path cancels connects in progress and
 * saves the geometry.
 */
#include "ui/UVeltrixLogonForm.h"

#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "ui/UDBLogonForm.h"
#include "ui/UHelp.h"
#include "ui/UPrompter.h"
#include "ui/UWindowGeometry.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TVeltrixLogonForm::TVeltrixLogonForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QDialog(parent), FSource(source), FTarget(target) {
    setObjectName(QStringLiteral("VeltrixLogonForm"));
    setWindowTitle(QStringLiteral("Pendrake Logon"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pcLogon"));
    layout->addWidget(FPages);
    FSourceForm = Embed(source, "tsSource", QStringLiteral(" (Source)"));
    FTargetForm = Embed(target, "tsDest", QStringLiteral(" (Target)"));
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btConnect"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    // The OK button does not become the default merely by taking focus.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    layout->addWidget(buttons);
    // OK does not accept directly; BtConnectClick checks both connections first.
    connect(buttons, &QDialogButtonBox::accepted, this, &TVeltrixLogonForm::BtConnectClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TVeltrixLogonForm::OnHelp);
    resize(520, 480);
    // Saved geometry, when present, overrides the size set just above.
    WindowGeometry::Restore(this);
}

TVeltrixLogonForm::~TVeltrixLogonForm() {
    for (TDBLogonForm* form : {FSourceForm, FTargetForm}) {
        if (form != nullptr) {
            form->hide();
            // Detached forms are not deleted when the pages go with this dialog.
            form->setParent(nullptr);
        }
    }
}

TDBLogonForm* TVeltrixLogonForm::Embed(TDBObjectFactory* factory, const char* tabName,
                                       const QString& suffix) {
    auto* page = new QWidget(FPages);
    page->setObjectName(QLatin1String(tabName));
    // The logon's existing form is moved into the page; no new form is built.
    auto* form = dynamic_cast<TDBLogonForm*>(factory->GetLogon()->GetLogonForm());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    form->setParent(page);
    form->SetFormUseMode(TFormUseMode::fumMultiLogon);
    layout->addWidget(form);
    form->setVisible(true);
    // For a provider name P, the tab caption is P (Source) or P (Target).
    FPages->addTab(page, factory->GetDictionary()->GetProviderName() + suffix);
    return form;
}

void TVeltrixLogonForm::Prepare() {
    show();
}

void TVeltrixLogonForm::showEvent(QShowEvent* event) {
    FSourceForm->RefreshStatus();
    FTargetForm->RefreshStatus();
    QDialog::showEvent(event);
}

void TVeltrixLogonForm::done(int result) {
    // Pending connects are cancelled whether the dialog was accepted or rejected.
    FSourceForm->CancelConnect();
    FTargetForm->CancelConnect();
    WindowGeometry::Save(this);
    QDialog::done(result);
}

bool TVeltrixLogonForm::BothConnected() const {
    return FSourceForm->IsConnected() && FTargetForm->IsConnected();
}

bool TVeltrixLogonForm::Execute() {
    exec();
    // The result comes from the connections, not the dialog code, so closing with Cancel still
    // returns true if both ends are connected.
    return BothConnected();
}

void TVeltrixLogonForm::BtConnectClick() {
    if (!FSourceForm->IsConnected()) {
        // Index 0 is the source tab and index 1 the target, in the order the constructor added
        // them.
        FPages->setCurrentIndex(0);
        Prompter().Info(this, QStringLiteral("Please log on to source ") +
                                  FSource->GetDictionary()->GetProviderName());
        return;
    }
    if (!FTargetForm->IsConnected()) {
        FPages->setCurrentIndex(1);
        Prompter().Info(this, QStringLiteral("Please log on to target ") +
                                  FTarget->GetDictionary()->GetProviderName());
        return;
    }
    accept();
}

void TVeltrixLogonForm::OnHelp() {
    // The topic path comes from the current tab caption in lower case, e.g. a caption Abc (Source)
    // gives logon/abc (source)_logon.html.
    ShowHelpTopic(this, QStringLiteral("logon/") + FPages->tabText(FPages->currentIndex()).toLower() +
                            QStringLiteral("_logon.html"));
}
