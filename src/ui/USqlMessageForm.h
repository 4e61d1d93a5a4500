#pragma once
// "Sql Message": the outcome of a statement (black, or red for a failure) above its read-only text.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TSqlMessageForm(QWidget* parent = nullptr);
    void SetMessage(const QString& message, const QString& sql, bool failed);
    // Modal.
    void ShowMessage(const QString& message, const QString& sql, bool failed);

private:
    QLabel* FMessage;
    QPlainTextEdit* FSql;
};
