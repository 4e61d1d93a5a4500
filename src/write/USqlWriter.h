#pragma once

#include "statements/USqlCreator.h"
#include "write/UFlatFileWriter.h"

#include <memory>

class TSqlCreator;

// A row sink that writes one SQL statement per row into a script file instead of running it:
// the destination's insert/update/upsert with every parameter replaced by the value's literal,
// after a delete statement when the load type is "Replace".
class TSqlWriter : public TFlatFileWriter {
    PD_CLASS(TSqlWriter)
public:
    TSqlWriter();
    ~TSqlWriter() override;

    // The destination structure (borrowed); its field names become the output columns.
    void SetTableStruct(TTableStruct* tableStruct);
    void InitBySourceTableStruct(TTableStruct* sourceStruct) override;
    bool NeedReadSourceSample() override { return true; }
    void ReadSourceSample(const TSampleRows& sampleRows) override;
    void BeforeWork() override;
    void BeginRecord() override;
    void SetValue(int index, const QString& value) override;
    void Write() override;
    void AfterWork() override;
    QString GetDestDesc() override;

    TSqlCreator* GetSqlCreator() const { return SqlCreator.get(); }

    // Whether the next BeforeWork appends to the file this writer wrote last instead of starting a
    // new one (set by the options of a set session for its later items: one script per run).
    void SetContinueFile(bool continueFile) { ContinueFile = continueFile; }
    // Whether BeforeWork opened a file since the last ForgetFile.
    bool HasStartedFile() const { return StartedFile; }
    void ForgetFile() { StartedFile = false; }

private:
    // Raises "FieldNames is not init." when the destination structure is missing or has no fields.
    void CheckTableStruct() const;
    // Raises "The writer of To File: <file> is not prepared." before BeforeWork opened the file.
    void CheckPrepared();

    bool ContinueFile = false;
    bool StartedFile = false;
    std::unique_ptr<TSqlCreator> SqlCreator;
    TTableStruct* TableStruct = nullptr; // borrowed
    TSqlRowTemplate Row;                 // the statement of the row being written
};
