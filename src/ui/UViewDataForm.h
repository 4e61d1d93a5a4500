#pragma once
// "View Data": the rows of a query in a grid, read in blocks of 50 as the user scrolls, with a record
// navigator and the record count when the statement is a simple select. Reading runs on a worker
// thread: the window answers at once, and Stop or Close ends the reading.

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class TDBObjectFactory;
class TViewDataModel;

class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    ~TViewDataForm() override;

    void SetFactory(TDBObjectFactory* factory);
    // Starts reading the statement (tests call it, then show()).
    void Open(const QString& sql);
    // Open, then modal until closed.
    void ShowData(const QString& sql);
    TViewDataModel* Model() const { return FModel; }

protected:
    void done(int result) override;

private:
    void OnOpened();
    void OnBlock();
    void OnFailed(const QString& message);
    void UpdateStatus();
    void Move(int step);

    TDBObjectFactory* FFactory = nullptr;
    TViewDataModel* FModel;
    QTableView* FGrid;
    QLabel* FRecordCount;
    QLabel* FStatus;
    QPushButton* FStop;
    bool FCounting = false;
    bool FSized = false;
};
