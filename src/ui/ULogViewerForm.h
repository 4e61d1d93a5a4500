#pragma once
// "Log" shows the in-memory log; "Text" any text, read-only with both scroll bars.

#include <QDialog>

class QPlainTextEdit;

class TLogViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget* parent = nullptr, const QString& title = QStringLiteral("Log"));
    void SetText(const QString& text);
    QString Text() const;
    // Modal.
    void ShowText(const QString& text);

private:
    QPlainTextEdit* FMemo;
};

class TTextViewerForm : public TLogViewerForm {
    Q_OBJECT
public:
    explicit TTextViewerForm(QWidget* parent = nullptr);
};
