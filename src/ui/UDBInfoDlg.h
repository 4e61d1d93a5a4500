#pragma once
// "Database Information": type and server version of each connected end, with Copy.

#include <QDialog>

class QPlainTextEdit;
class TDBObjectFactory;

class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    TDBInfoDlg(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
    // The memo's text, built when the dialog is shown.
    QString InfoText() const;
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDBObjectFactory* FSource;
    TDBObjectFactory* FTarget;
    QPlainTextEdit* FMemo;
};
