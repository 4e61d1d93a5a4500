/*
 * A modal, read-only text dialog with a fixed-width editor that does not wrap lines. ShowText
 * fills it, restores the saved geometry, runs the dialog and saves the geometry again once it
 * closes. The object name is built from the title, so it is "LogViewerForm" or "TextViewerForm".
 */
#include "ui/ULogViewerForm.h"

#include "ui/UWindowGeometry.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TLogViewerForm::TLogViewerForm(QWidget* parent, const QString& title) : QDialog(parent) {
    setObjectName(title + QStringLiteral("ViewerForm"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("mmoText"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(FMemo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(760, 480);
}

void TLogViewerForm::SetText(const QString& text) {
    // Windows line ends become single newlines in a copy, so the caller's string is left
    // untouched. The cursor then moves to the end so the last lines are in view.
    FMemo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FMemo->moveCursor(QTextCursor::End);
}

QString TLogViewerForm::Text() const {
    return FMemo->toPlainText();
}

void TLogViewerForm::ShowText(const QString& text) {
    SetText(text);
    WindowGeometry::Restore(this);
    exec();
    WindowGeometry::Save(this);
}

TTextViewerForm::TTextViewerForm(QWidget* parent) : TLogViewerForm(parent, QStringLiteral("Text")) {}
