#pragma once
// The outputer of a worker in a parallel run: it keeps the report lines and status events of the item
// under way, so that they reach the run's outputer together when the item ends and never mixed with
// another item's. Progress is only counted, for the run's overall progress line.

#include "session/UConvertOutputer.h"
#include "session/UConvertStatus.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TBufferedConvertOutputer : public TConvertOutputer {
    PD_CLASS(TBufferedConvertOutputer)
public:
    struct TRecord {
        enum TKind { Line, Start, Error, Message, End, Log };
        TKind Kind = Line;
        QString Text;
        std::uint8_t Level = 0; // Log: the run log's level of the line
        TConvertStatus Status;  // Start and End: the counts and texts at the time
    };

    void Output(const QString& text) override;
    void OnError(TConvertStatus& status) override;
    void OnMessage(TConvertStatus& status) override;
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;

    // A line of the run's log (not of the report) that belongs between the lines kept so far and the
    // next ones.
    void KeepLog(std::uint8_t level, const QString& text);

    // What was kept since the last call; the rows count starts again.
    std::vector<TRecord> TakeRecords();
    // Rows written since the last TakeRecords: the items ended and the one under way (read by another
    // thread).
    qint64 CurrentRows() const {
        return FEndedRows.load(std::memory_order_relaxed) + FRows.load(std::memory_order_relaxed);
    }

    using TLogLine = std::function<void(std::uint8_t level, const QString& text)>;
    // Hands the records to target in their order: lines as lines, events to its event operations
    // when it follows them, run log lines to log (or as lines to target without one).
    static void Replay(std::vector<TRecord>& records, TOutputer& target, const TLogLine& log = {});

private:
    void Keep(TRecord::TKind kind, const QString& text);
    void KeepStatus(TRecord::TKind kind, const TConvertStatus& status);

    std::vector<TRecord> FRecords;
    std::atomic<int> FRows{0};         // of the item under way
    std::atomic<qint64> FEndedRows{0}; // of the items ended
};
