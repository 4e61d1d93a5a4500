#pragma once
// Progress record of the item being converted, shared by the row converter (its owner) and the
// outputers, which subscribe to its five events.

#include <QString>
#include <functional>
#include <vector>

class TConvertStatus {
public:
    using TStatusEvent = std::function<void(TConvertStatus&)>;

    TStatusEvent OnStart;
    TStatusEvent OnEnd;
    TStatusEvent OnError;
    TStatusEvent OnMessage;
    TStatusEvent OnProgress;

    int TotalRows = -1; // the reader's record count; -1 when unknown
    int ConvertedRows = 0;
    int ErrorCount = 0;
    int ReadRows = 0;    // rows the source delivered to the loop
    int UnreadRows = -1; // rows of the source the item ended without reading; -1 when unknown
    // The counts are final for the item: every row read is written or reported as refused.
    bool Accounted = false;
    double StartTime = 0; // milliseconds of the monotonic tick counter
    double EndTime = 0;
    QString Message;
    QString LastError;
    QString SourceDesc;
    QString DestDesc;
    QString FirstError; // the item's first error event
    // Values the item stored other than read: per column, what kind of change and how often.
    struct TValueChange {
        QString Column;
        QString Kind;
        int Count = 0;
    };
    std::vector<TValueChange> ValueChanges;

    // Counts and texts cleared, start time taken, then OnStart.
    void Start();
    // Counts cleared without an event: an item that fails before it starts counts nothing.
    void ResetCounts();
    // End time taken, then OnEnd.
    void Finish();
    // A run without errors that ended with another count than announced: the count is the total.
    void FixTotal();
    double Elapsed() const;

    void RaiseStart() { Raise(OnStart); }
    void RaiseEnd() { Raise(OnEnd); }
    void RaiseError() {
        if (FirstError.isEmpty()) {
            FirstError = LastError;
        }
        Raise(OnError);
    }
    void RaiseMessage() { Raise(OnMessage); }
    void RaiseProgress() { Raise(OnProgress); }

    // Milliseconds of a process-wide monotonic clock.
    static double TickCount();

private:
    void Raise(const TStatusEvent& event) {
        if (event) {
            event(*this);
        }
    }
};

// "Rows read: R, written: W, refused: F, not converted: N" (N "unknown" when the source's size is).
QString CountsText(const TConvertStatus& status);

// "hh:mm:ss" of a duration in milliseconds (rounded to the nearest second).
QString FormatElapsedTime(double milliseconds);
