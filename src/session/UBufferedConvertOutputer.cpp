/*
 * Records report lines, log lines and status events in arrival order and keeps only live row
 * counts for progress. TakeRecords empties the buffer and resets the counts. Replay later hands a
 * taken batch to another outputer in the same order.
 */
#include "session/UBufferedConvertOutputer.h"

#include <utility>

// Every record goes to the end of the buffer, so the order of calls is the order Replay uses.
void TBufferedConvertOutputer::Keep(TRecord::TKind kind, const QString& text) {
    TRecord record;
    record.Kind = kind;
    record.Text = text;
    FRecords.push_back(std::move(record));
}

void TBufferedConvertOutputer::KeepStatus(TRecord::TKind kind, const TConvertStatus& status) {
    TRecord record;
    record.Kind = kind;
    record.Status = status;
    // The copy is replayed to other operations directly: it must not call back into this worker.
    record.Status.OnStart = nullptr;
    record.Status.OnEnd = nullptr;
    record.Status.OnError = nullptr;
    record.Status.OnMessage = nullptr;
    record.Status.OnProgress = nullptr;
    FRecords.push_back(std::move(record));
}

void TBufferedConvertOutputer::Output(const QString& text) {
    Keep(TRecord::Line, text);
}

void TBufferedConvertOutputer::OnError(TConvertStatus& status) {
    Keep(TRecord::Error, status.LastError);
}

void TBufferedConvertOutputer::OnMessage(TConvertStatus& status) {
    Keep(TRecord::Message, status.Message);
}

void TBufferedConvertOutputer::OnStart(TConvertStatus& status) {
    // A new item starts its own row count at zero.
    FRows.store(0, std::memory_order_relaxed);
    KeepStatus(TRecord::Start, status);
}

void TBufferedConvertOutputer::OnEnd(TConvertStatus& status) {
    // The item's rows join the ended total before the current count is cleared, so CurrentRows
    // moves them from the running item to the ended items.
    FEndedRows.fetch_add(status.ConvertedRows, std::memory_order_relaxed);
    FRows.store(0, std::memory_order_relaxed);
    KeepStatus(TRecord::End, status);
}

void TBufferedConvertOutputer::OnProgress(TConvertStatus& status) {
    // Progress overwrites the current count and keeps no record, so progress events are never
    // replayed.
    FRows.store(status.ConvertedRows, std::memory_order_relaxed);
}

void TBufferedConvertOutputer::KeepLog(std::uint8_t level, const QString& text) {
    Keep(TRecord::Log, text);
    // Keep has just appended the record, so back() is this one.
    FRecords.back().Level = level;
}

std::vector<TBufferedConvertOutputer::TRecord> TBufferedConvertOutputer::TakeRecords() {
    FRows.store(0, std::memory_order_relaxed);
    FEndedRows.store(0, std::memory_order_relaxed);
    // The buffer is left empty for the next batch.
    return std::exchange(FRecords, {});
}

void TBufferedConvertOutputer::Replay(std::vector<TRecord>& records, TOutputer& target, const TLogLine& log) {
    // A target that does not follow status events gets only lines and log lines. Error, message,
    // start and end records are dropped for it.
    auto* events = dynamic_cast<TConvertOutputer*>(&target);
    // One scratch status is reused for every error and message. Only the field set just before
    // each call is meant, and earlier texts stay in the other field.
    TConvertStatus texts;
    for (TRecord& record : records) {
        switch (record.Kind) {
        case TRecord::Line:
            target.Output(record.Text);
            break;
        case TRecord::Log:
            if (log) {
                log(record.Level, record.Text);
            } else {
                target.Output(record.Text);
            }
            break;
        case TRecord::Error:
            if (events != nullptr) {
                texts.LastError = record.Text;
                events->OnError(texts);
            }
            break;
        case TRecord::Message:
            if (events != nullptr) {
                texts.Message = record.Text;
                events->OnMessage(texts);
            }
            break;
        case TRecord::Start:
            if (events != nullptr) {
                // Start and End hand over the copy kept at the time, whose callbacks were cleared.
                events->OnStart(record.Status);
            }
            break;
        case TRecord::End:
            if (events != nullptr) {
                events->OnEnd(record.Status);
            }
            break;
        }
    }
}
