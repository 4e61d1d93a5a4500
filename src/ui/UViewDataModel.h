#pragma once
// The rows of the data viewer, fed block by block by a loader on a worker thread (see
// TBlockTableModel), with the record count the loader read.

#include "ui/UBlockTableModel.h"

class QThread;
class TRowLoader;
class TUniConnection;

class TViewDataModel : public TBlockTableModel {
    Q_OBJECT
public:
    explicit TViewDataModel(QObject* parent = nullptr);
    // Stops the loader; a block under way is dropped when it arrives.
    ~TViewDataModel() override;

    // Opens the statement on a connection of its own with the settings of the given one.
    void Open(const TUniConnection& settings, const QString& sql, bool countRecords);
    // Stops reading; what was read stays shown.
    void Cancel();

    QVariant data(const QModelIndex& index, int role) const override;

    bool IsLoading() const { return FPending; }
    qint64 RecordCount() const { return FRecordCount; }
    const QString& Error() const { return FError; }

Q_SIGNALS:
    void Opened();
    void Failed(const QString& message);

protected:
    bool HasReader() const override { return FLoader != nullptr; }
    void RequestBlock(int generation, int maxRows) override;

private:
    void OnOpened(int generation, const QStringList& fields, qint64 count);
    void OnFailed(int generation, const QString& message);
    void StopLoader();

    QThread* FThread = nullptr;
    TRowLoader* FLoader = nullptr;
    qint64 FRecordCount = -1;
    QString FError;
};
