#pragma once
// Progress record of the item being converted, shared by the row converter (its owner) and the
// outputers, which subscribe to its five events.

#include <QString>
#include <functional>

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
    int ReadRows = 0; // rows the source delivered to the loop
    // Rows the source announced but never delivered because reading broke off (TotalRows - ReadRows);
    // -1 when the count was unknown; 0 when reading ended normally.
    int UnreadRows = 0;
    double StartTime = 0; // milliseconds of the monotonic tick counter
    double EndTime = 0;
    QString Message;
    QString LastError;
    QString SourceDesc;
    QString DestDesc;

    // Counts and texts cleared, start time taken, then OnStart.
    void Start();
    // End time taken, then OnEnd.
    void Finish();
    // A run without errors that ended with another count than announced: the count is the total.
    void FixTotal();
    double Elapsed() const;

    void RaiseStart() { Raise(OnStart); }
    void RaiseEnd() { Raise(OnEnd); }
    void RaiseError() { Raise(OnError); }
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

// "hh:mm:ss" of a duration in milliseconds (rounded to the nearest second).
QString FormatElapsedTime(double milliseconds);
