/*
 * Builds a modal dialog with a word-wrapped, selectable message label above a read-only fixed-font
 * text box and a Close button. SetMessage fills both parts and colours the label; ShowMessage does
 * the same and then blocks in exec until the dialog closes.
 */
#include "ui/USqlMessageForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TSqlMessageForm::TSqlMessageForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SqlMessageForm"));
    setWindowTitle(QStringLiteral("Sql Message"));
    auto* layout = new QVBoxLayout(this);
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    FMessage->setWordWrap(true);
    FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FSql = new QPlainTextEdit(this);
    FSql->setObjectName(QStringLiteral("mmoSql"));
    FSql->setReadOnly(true);
    FSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(FMessage);
    layout->addWidget(FSql, 1);
    layout->addWidget(buttons);
    // Close has the reject role, so the dialog always ends through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(620, 380);
}

void TSqlMessageForm::SetMessage(const QString& message, const QString& sql, bool failed) {
    FMessage->setText(message);
    QPalette palette = FMessage->palette();
    // A failure paints the label red; otherwise WindowText takes the palette's Text colour, so a
    // form reused after a failure goes back to the normal colour.
    palette.setColor(QPalette::WindowText, failed ? QColor(Qt::red) : palette.color(QPalette::Text));
    FMessage->setPalette(palette);
    // Windows line ends are folded to single newlines on a copy, so the caller's string is left as
    // it is.
    FSql->setPlainText(QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TSqlMessageForm::ShowMessage(const QString& message, const QString& sql, bool failed) {
    SetMessage(message, sql, failed);
    exec();
}
