#pragma once
// Runs the sessions of a workspace on several workers at once. Every worker but the first logs on to
// both ends itself, once for all the sessions it runs; the first uses the run's own logons. Sessions
// are taken in the workspace's order, except that one writing into a table or SQL file that an earlier
// unfinished session writes into waits for it. What a session reports is kept and handed back on the
// calling thread in the workspace's order, each session's lines together.

#include "session/UBufferedConvertOutputer.h"
#include "session/UConvertSessionExecutor.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Where one session's run leaves what the run's log, console and report are to hear of it: handed on
// at once (a session run alone), or kept with the session's report lines until its turn comes.
class TSessionLog {
public:
    struct TEntry {
        enum TKind { Info, Error, ConsoleError, Failed, Report, Lines };
        TKind Kind = Info;
        QString Text; // Report: the error of a session that could not run
        // Report: the session file, what became of its items, and whether it was stopped.
        QString File;
        std::vector<TConvertSessionExecutor::TItemCounts> Items;
        bool Stopped = false;
        std::vector<TBufferedConvertOutputer::TRecord> Records; // Lines: the session's report
    };
    using TSink = std::function<void(TEntry&)>;

    // Each entry goes to direct as it comes.
    explicit TSessionLog(TSink direct) : FDirect(std::move(direct)) {}
    // Entries are kept; the session reports into buffer (borrowed), whose rows are added to rows.
    TSessionLog(TBufferedConvertOutputer* buffer, std::atomic<qint64>* rows) : FBuffer(buffer), FRows(rows) {}

    void Info(const QString& text) { Add(TEntry::Info, text); }
    // Logged at error level; the run has failed.
    void Error(const QString& text) { Add(TEntry::Error, text); }
    void ConsoleError(const QString& text) { Add(TEntry::ConsoleError, text); }
    void Failed() { Add(TEntry::Failed, QString()); }
    void Report(const QString& file, const std::vector<TConvertSessionExecutor::TItemCounts>& items,
                bool stopped, const QString& error = QString());
    // The outputer the session reports into; none: its own (the log file and the console).
    TBufferedConvertOutputer* Buffer() const { return FBuffer; }
    // What the session reported into the buffer so far comes before the entries that follow.
    void KeepReport();
    std::vector<TEntry> TakeEntries() { return std::exchange(FEntries, {}); }

private:
    void Add(TEntry entry);
    void Add(TEntry::TKind kind, const QString& text);

    TSink FDirect;
    TBufferedConvertOutputer* FBuffer = nullptr;
    std::atomic<qint64>* FRows = nullptr;
    std::vector<TEntry> FEntries;
};

class TWorkspaceRunner {
public:
    // Runs one session (its index in the workspace) on a worker's thread.
    using TRun = std::function<void(int index, TSessionLog& log)>;

    // targets: per session what it writes into (SessionWriteTargets); workers is at least 2.
    TWorkspaceRunner(int workers, std::vector<QStringList> targets);
    ~TWorkspaceRunner();
    TWorkspaceRunner(const TWorkspaceRunner&) = delete;
    TWorkspaceRunner& operator=(const TWorkspaceRunner&) = delete;

    // Opens the other workers' connections. A worker that cannot log on is reported and left out.
    // Answers how many workers run.
    int Open(const std::function<void(const QString&)>& report);
    // Runs every session; on this thread, hands each session's log to ended in the workspace's order,
    // or its index to skipped when a stop left it unstarted, and calls progress a few times a second.
    // A failure of ended or progress lets the running sessions end, starts no other and passes on.
    void Run(const TRun& run, const std::function<void(int index, TSessionLog& log)>& ended,
             const std::function<void(int index)>& skipped,
             const std::function<void(int running, int ended, qint64 rows)>& progress);

private:
    struct TWorker;
    struct TShared;
    void Work(TWorker& worker, const TRun& run);
    // The next session a worker may start, or -1 when none is left (or the run stops).
    int TakeSession();
    bool Conflicts(int index) const;

    int FWanted;
    std::vector<QStringList> FTargets;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    std::unique_ptr<TShared> FShared;
};
