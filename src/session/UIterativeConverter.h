#pragma once
// The row loop of one conversion item: prepare, walk the rows until the source ends, the user stops or
// the error limit is passed, finish. Descendants supply the source and sink behind the virtual steps;
// the status record carries the counts to the outputers.

#include "core/UObject.h"
#include "session/UConvertStatus.h"

#include <QElapsedTimer>
#include <atomic>

class TConvertItem;

class TIterativeConverter : public TObject {
    PD_CLASS(TIterativeConverter)
public:
    TIterativeConverter();

    virtual void Init() {}
    // Clears the stop flag, the fault and the logged-error count, takes the total and starts the
    // status.
    virtual void StartConvert();
    // Fixes the total unless stopped or ended by a fault, then finishes the status.
    virtual void EndConvert();
    virtual void Final() {}
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool IsRecordCountUnknown() const { return false; }
    // Sets the status's TotalRows.
    virtual void CalcTotalRows() {}
    // 1-based index of the current row.
    virtual int GetRowIndex() const = 0;

    // Init, StartConvert, the row loop and EndConvert; Final always. Exceptions pass on after Final.
    bool Execute();
    void Stop() { FStopped = true; }
    // A run of items on several workers stops every worker through one flag (borrowed; nullptr: none).
    void SetRunStopFlag(const std::atomic<bool>* flag) { FRunStop = flag; }
    bool IsStopped() const { return FStopped; }
    // Ends the item after the current step because of a fault (the source broke off, ...): the loop
    // stops, EndConvert still finishes and reports what was written, then Execute raises the reason
    // so that the item fails. The first reason given is kept.
    void EndItemWith(const QString& reason);
    const QString& FaultReason() const { return FFaultReason; }
    // The loop ended because the source had no more rows (not by a stop, the error limit or a fault).
    bool SourceEnded() const { return FSourceEnded && FFaultReason.isEmpty(); }

    void SetConvertItem(TConvertItem* item) { FConvertItem = item; }
    TConvertItem* ConvertItem() const { return FConvertItem; }
    TConvertStatus& Status() { return FStatus; }
    // 0: no limit.
    void SetErrorLimit(int limit) { FErrorLimit = limit; }
    int ErrorLimit() const { return FErrorLimit; }
    // Rows the loop handled, and the loop step under way ("HasNext", "ConvertOneRecord",
    // "DoAfterConvertOneRecord", "Next") for failure reports.
    int HandledRows() const { return FHandledRows; }
    const QString& StepName() const { return FStepName; }

protected:
    // Counts failed rows (one failure may lose a whole batch) and reports the failure: LastError,
    // OnError, and the error log for the first 5 of the item.
    void RecordError(const QString& text, int rows = 1);
    bool ShouldStop();
    // Rows the source still had when the loop ended: 0 after its last row, the rest of the announced
    // total when the loop ended early, unknown without a total.
    void CountUnreadRows();
    // Lets queued events (such as a "Stop" click) through, at most every few milliseconds.
    virtual void ProcessMessages();

private:
    void RunLoop();
    // Final while an item fails already: its own failure is logged, not raised over the first one.
    void FinalQuietly();

    std::atomic<bool> FStopped{false}; // set by Stop from another thread in parallel runs
    QString FFaultReason;
    bool FSourceEnded = false;
    int FErrorLimit = 0;
    TConvertStatus FStatus;
    int FLoggedErrors = 0;
    int FHandledRows = 0;
    QString FStepName;
    TConvertItem* FConvertItem = nullptr;
    const std::atomic<bool>* FRunStop = nullptr;
    QElapsedTimer FEventTimer;
};
