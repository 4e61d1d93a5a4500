/*
 * Builds an OK/Cancel form showing the current tab name and a line edit for the new one. The
 * caller fills it with SetCurrentName before showing it and reads NewName afterwards. NewName
 * returns whatever text is in the edit, unchecked, which may be empty.
 */
#include "ui/UTabRenameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TabRenameDlg"));
    setWindowTitle(QStringLiteral("Rename Tab Name"));
    auto* form = new QFormLayout(this);
    FCurrent = new QLabel(this);
    FCurrent->setObjectName(QStringLiteral("lblCurrentName"));
    FNewName = new QLineEdit(this);
    FNewName->setObjectName(QStringLiteral("edtNewName"));
    FNewName->setMinimumWidth(240);
    form->addRow(QStringLiteral("Current Tab name: "), FCurrent);
    auto* label = new QLabel(QStringLiteral("&New Tab name: "), this);
    // The buddy lets the label's Alt+N shortcut move focus to the edit.
    label->setBuddy(FNewName);
    form->addRow(label, FNewName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TTabRenameDlg::SetCurrentName(const QString& name) {
    FCurrent->setText(name);
    // The edit starts holding the current name, fully selected, so typing replaces it.
    FNewName->setText(name);
    FNewName->selectAll();
}

QString TTabRenameDlg::NewName() const {
    return FNewName->text();
}
