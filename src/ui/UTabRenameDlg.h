#pragma once
// "Rename Tab Name": shows the current caption and asks for a new one.

#include <QDialog>

class QLabel;
class QLineEdit;

class TTabRenameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTabRenameDlg(QWidget* parent = nullptr);
    void SetCurrentName(const QString& name);
    QString NewName() const;

private:
    QLabel* FCurrent;
    QLineEdit* FNewName;
};
