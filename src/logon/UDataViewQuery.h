#pragma once
// The rows of one select for a data viewer. It opens its own connection with the settings of the
// database end's connection, so browsing never holds up the end's own statements and may run on a
// worker thread (one thread at a time). Rows come from a forward-only cursor in blocks, so opening a
// table of millions of rows reads only what is shown.

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class TUniConnection;
class TUniQuery;

class TDataViewQuery {
public:
    // Values longer than this are cut for display (large objects would otherwise fill memory).
    static constexpr int MaxValueLength = 4096;

    // Copies the connection settings; nothing is opened yet.
    explicit TDataViewQuery(const TUniConnection& settings);
    ~TDataViewQuery();

    // Connects and opens the cursor. With countRecords the rows are counted first; a failed count
    // only leaves the count unknown. Raises the database's error.
    void Open(const QString& sql, bool countRecords);
    const QStringList& FieldNames() const { return FFieldNames; }
    // -1 when not counted or the count failed.
    qint64 RecordCount() const { return FRecordCount; }
    // Appends up to maxRows rows (a null value is a null QString); false once the cursor has ended
    // or Cancel was called.
    bool FetchBlock(int maxRows, std::vector<QStringList>& rows);
    bool AtEnd() const { return FAtEnd; }
    // May be called from any thread: the next FetchBlock stops at once.
    void Cancel() { FCancelled = true; }
    void Close();

private:
    std::unique_ptr<TUniConnection> FConnection;
    std::unique_ptr<TUniQuery> FQuery;
    QStringList FFieldNames;
    qint64 FRecordCount = -1;
    bool FAtEnd = true;
    std::atomic<bool> FCancelled{false};
};
