#pragma once
// The row loop over a data reader and a data writer: every source value travels as text from the
// reader to the writer; a row that fails to read, convert or write is counted, reported and kept in
// the bad-row file, and the loop goes on until the error limit.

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
    void RecordEvent(const QString& message);
    void ReadError(const QString& message);
    void SetValueError(int column, const QString& value, const QString& message);
    void WriteError(const QString& message);
    // AfterWork; rows of its last batches that the database refused are row errors like those of
    // earlier batches, anything else fails the item.
    void FinishWriter();
    // The end of an item a fault ended: the writer's held rows are reported, the counts settled, and
    // the item fails with a message that accounts for every row.
    [[noreturn]] void EndAfterFault(bool writerFinished);
    static QString LostConnectionText();

    int FColumnCount = 0;
    TDataReader* FReader = nullptr;
    TDataWriter* FWriter = nullptr;
    TBadFileCreator* FBadFileCreator = nullptr;
};
