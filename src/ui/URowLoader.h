#pragma once
// The data viewer's reader on its worker thread: owns the viewer's own connection and cursor, and
// answers each request with a signal (queued to the model). Requests carry a generation so the model
// can drop answers to a statement it has left. Cancel is the one direct call from another thread.

#include <QObject>
#include <QStringList>
#include <memory>

class TDataViewQuery;
class TUniConnection;

class TRowLoader : public QObject {
    Q_OBJECT
public:
    explicit TRowLoader(const TUniConnection& settings);
    ~TRowLoader() override;

    void Open(int generation, const QString& sql, bool countRecords);
    void Fetch(int generation, int maxRows);
    void Cancel();

Q_SIGNALS:
    void Opened(int generation, const QStringList& fields, qint64 recordCount);
    void BlockRead(int generation, const QList<QStringList>& rows, bool more);
    void Failed(int generation, const QString& message);

private:
    std::unique_ptr<TDataViewQuery> FQuery;
};
