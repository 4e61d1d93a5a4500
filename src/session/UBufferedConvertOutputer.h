#pragma once
// The outputer of a worker in a parallel run: it keeps the report lines and status events of the item
// under way, so that they reach the run's outputer together when the item ends and never mixed with
// another item's. Progress is only counted, for the run's overall progress line.

#include "session/UConvertOutputer.h"
#include "session/UConvertStatus.h"

#include <atomic>
#include <vector>

class TBufferedConvertOutputer : public TConvertOutputer {
    PD_CLASS(TBufferedConvertOutputer)
public:
    struct TRecord {
        enum TKind { Line, Start, Error, Message, End };
        TKind Kind = Line;
        QString Text;
        TConvertStatus Status; // Start and End: the counts and texts at the time
    };

    void Output(const QString& text) override;
    void OnError(TConvertStatus& status) override;
    void OnMessage(TConvertStatus& status) override;
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;

    // What was kept since the last call; the rows count starts again.
    std::vector<TRecord> TakeRecords();
    // Rows written by the item under way (read by another thread).
    int CurrentRows() const { return FRows.load(std::memory_order_relaxed); }

    // Hands the records to target in their order: lines as lines, events to its event operations
    // when it follows them.
    static void Replay(std::vector<TRecord>& records, TOutputer& target);

private:
    void Keep(TRecord::TKind kind, const QString& text);
    void KeepStatus(TRecord::TKind kind, const TConvertStatus& status);

    std::vector<TRecord> FRecords;
    std::atomic<int> FRows{0};
};
