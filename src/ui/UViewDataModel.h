#pragma once
// The rows of the data viewer: a table model fed block by block by a loader on a worker thread. The
// view asks for more rows as the user scrolls (fetchMore); a request is never waited for. Only the
// last MaxRowsKept rows are held, so memory stays bounded however far the user scrolls.

#include <QAbstractTableModel>
#include <QStringList>
#include <deque>

class QThread;
class TRowLoader;
class TUniConnection;

class TViewDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 50;
    static constexpr int DefaultMaxRowsKept = 100000;

    explicit TViewDataModel(QObject* parent = nullptr);
    // Stops the loader; a block under way is dropped when it arrives.
    ~TViewDataModel() override;

    // Opens the statement on a connection of its own with the settings of the given one.
    void Open(const TUniConnection& settings, const QString& sql, bool countRecords);
    // Stops reading; what was read stays shown.
    void Cancel();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows held at most; older rows are dropped from the front as new blocks arrive.
    int MaxRowsKept() const { return FMaxRowsKept; }
    void SetMaxRowsKept(int rows) { FMaxRowsKept = rows; }
    bool IsLoading() const { return FPending; }
    bool AtEnd() const { return !FMore; }
    qint64 RecordCount() const { return FRecordCount; }
    // Rows read so far, those dropped from the front included.
    qint64 RowsRead() const { return FFirstRow + static_cast<qint64>(FRows.size()); }
    const QString& Error() const { return FError; }

Q_SIGNALS:
    void Opened();
    void BlockLoaded();
    void Failed(const QString& message);

private:
    void OnOpened(int generation, const QStringList& fields, qint64 count);
    void OnBlock(int generation, const QList<QStringList>& rows, bool more);
    void OnFailed(int generation, const QString& message);
    void StopLoader();

    QThread* FThread = nullptr;
    TRowLoader* FLoader = nullptr;
    int FGeneration = 0;
    QStringList FFields;
    std::deque<QStringList> FRows;
    qint64 FFirstRow = 0;
    qint64 FRecordCount = -1;
    bool FMore = false;
    bool FPending = false;
    bool FCancelled = false;
    int FMaxRowsKept = DefaultMaxRowsKept;
    QString FError;
};
