#pragma once
// The row loop over a data reader and a data writer: every source value travels as text from the
// reader to the writer; a row that fails to read, convert or write is counted, reported and kept in
// the bad-row file, and the loop goes on until the error limit. A source that breaks off, or a
// bad-row file that cannot take the failed rows, ends the item: what was written is finished and
// reported, and the item fails with the reason.

#include "session/UIterativeConverter.h"

class TDataReader;
class TDataWriter;
class TBadFileCreator;

class TGridDataConverter : public TIterativeConverter {
    PD_CLASS(TGridDataConverter)
public:
    void Init() override;
    void StartConvert() override;
    void EndConvert() override;
    void Final() override;
    bool HasNext() override;
    void Next() override;
    void ConvertOneRecord() override;
    bool IsRecordCountUnknown() const override;
    void CalcTotalRows() override;
    int GetRowIndex() const override;

private:
    void CheckColumnCounts();
    // "On record index <n>, <message>" without counting a failed row.
    // rowIndex: the row the event concerns; by default the reader's current row.
    void RecordEvent(const QString& message, int rowIndex = -1);
    void ReadError(const QString& message);
    // A failed fetch: the loop ends, the item fails with the rows read and not read.
    void SourceBrokeOff(const QString& message);
    // "<n> rows were read; the source counted <m> rows at the start." when the two differ.
    void ReportCountDifference();
    // One line per column whose values the reader or the writer turned into NULL.
    void ReportNulledValues();
    // A report line through the status's message event (and the log at info level).
    void ReportMessage(const QString& text);
    // Writes the current row (text null) or a batch's failure text to the bad-row file; when that
    // fails, the failure is reported (also on standard error) and the item ends with it.
    void KeepBadRows(const QString* text, int rows);
    // The bad-row file failed: reported once (also on standard error), and the item ends.
    void BadFileFailed(const QString& message);
    void SetValueError(int column, const QString& value, const QString& message);
    void WriteError(const QString& message);
    // AfterWork; rows of its last batches that the database refused are row errors like those of
    // earlier batches, anything else fails the item.
    void FinishWriter();
    // The end of an item a fault ended: the writer's held rows are reported, the counts settled, and
    // the item fails with a message that accounts for every row.
    [[noreturn]] void EndAfterFault(bool writerFinished);
    static QString LostConnectionText();
    // FinishWriter; for a writer shared by many items it marks the writer finished and keeps a
    // failure for the executor, which reports it to the items that wrote into it.
    void FinishSharedOrOwnWriter();
    // Flushes the bad-row file before it is pointed to; a failure stops the item.
    void FlushBadFile();
    void ReportUnrecordedRows();

    int FColumnCount = 0;
    TDataReader* FReader = nullptr;
    TDataWriter* FWriter = nullptr;
    TBadFileCreator* FBadFileCreator = nullptr;
    int FUnrecordedRows = 0; // refused rows the bad-row file could not take
    QString FBadFileFailed;  // the bad-row file's first failure in this item
};
