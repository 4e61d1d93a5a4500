#pragma once
// What the SQL window runs, on a connection of its own: a text that starts with "select" or "pragma"
// is opened as a query whose rows are read block by block (forward only, streaming); any other text
// is split by the dialect and run as a script, counting the rows affected. Meant for one worker
// thread; Cancel may be called from any other thread.

#include <QList>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TCachedUpdates;
class TUniConnection;
class TUniQuery;

struct TSqlRunOutcome {
    bool Query = false;      // a result set is open
    QStringList Fields;      // its columns
    qint64 RecordCount = -1; // -1: not counted
    qint64 Affected = 0;     // rows affected by the script
    QString Error;           // the failing statement's message; empty on success
    QList<bool> Binary;      // per column: values come as hexadecimal text, two digits per byte
    QList<bool> Memo;        // per column: long texts
    QString Table;           // the edited table as the dialect writes it; empty when not editable
    QStringList KeyFields;   // its primary key
    QString EditRefusal;     // why the rows can not be edited
};

class TSqlRunner {
public:
    // Values longer than this are cut for the grid (large objects would otherwise fill memory).
    static constexpr int MaxValueLength = 65536;
    // The error of a run or fetch the user cancelled.
    static const QString CancelledText;

    static bool IsQueryText(const QString& text);
    // The count is left out for texts the counting wrapper cannot hold.
    static bool CountAllowed(const QString& text);

    explicit TSqlRunner(const TUniConnection& settings);
    ~TSqlRunner();

    // Connects on first use; the connection stays open between runs so session settings hold.
    // progress gets the running total of affected rows each time it reaches a multiple of 1000.
    TSqlRunOutcome Run(const QString& text, bool countRecords, const std::function<void(qint64)>& progress);
    // Appends up to maxRows rows (null value: null QString); false once the cursor has ended.
    bool FetchBlock(int maxRows, std::vector<QStringList>& rows);
    // Ends the run or fetch under way: between statements and blocks, and a statement the server is
    // still working on is interrupted (MySQL: "kill query" from a second connection; Oracle: the
    // client's break). May wait for that second connection: call it where waiting does no harm.
    void Cancel();
    // Writes the cached updates on a second connection (the first may still stream the result);
    // returns the database's message on failure, the changes stay pending then.
    QString Apply(TCachedUpdates& updates);
    void Close();
    TUniConnection* Connection() const { return FConnection.get(); }

private:
    void OpenQuery(const QString& text, bool countRecords, TSqlRunOutcome& outcome);
    void DescribeKey(const QString& text, TSqlRunOutcome& outcome);
    void RunScript(const QString& text, const std::function<void(qint64)>& progress, TSqlRunOutcome& outcome);
    void Connect();
    void ReadRows(int maxRows, std::vector<QStringList>& rows);
    void SetBusy(bool busy);
    // Marks the server busy for a scope, so that Cancel interrupts it.
    class TBusy;

    std::unique_ptr<TUniConnection> FConnection;
    std::unique_ptr<TUniConnection> FUpdateConnection;
    std::unique_ptr<TUniQuery> FQuery;
    int FFieldCount = 0;
    QList<bool> FBinary;
    bool FAtEnd = true;
    std::atomic<bool> FCancelled{false};
    std::unique_ptr<TUniConnection> FCancelSettings; // for the second connection of a cancel
    std::mutex FCancelMutex;                         // guards the two below
    bool FBusy = false;                              // a statement or fetch is under way
    QString FCancelSql;                              // ends this session's statement; empty: break
};
