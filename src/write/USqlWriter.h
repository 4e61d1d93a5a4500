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

    // A statement of the run that belongs into the script where the run is (a CREATE TABLE before the
    // rows of its table, its indexes after them): written at once while the script is open or was
    // started by this run, else kept for the start of the next BeforeWork. Raises EInOutError as
    // writing does.
    void AddStatement(const QString& sql);
    // Writes the statements kept for the next BeforeWork when there is none (an item without rows):
    // into the script the run started, or a new one.
    void WritePendingStatements();
    bool HasPendingStatements() const { return !PendingStatements.isEmpty(); }
    // Whether a new script stops at its first failed statement and rolls back (the header line of the
    // client tool that says so); on unless set off.
    void SetStopOnError(bool stop) { StopOnError = stop; }

    // Whether the next BeforeWork appends to the file this writer wrote last instead of starting a
    // new one (set by the options of a set session for its later items: one script per run).
    void SetContinueFile(bool continueFile) { ContinueFile = continueFile; }
    // Whether BeforeWork opened a file since the last ForgetFile.
    bool HasStartedFile() const { return StartedFile; }
    void ForgetFile() { StartedFile = false; }
    void ForgetPendingStatements() { PendingStatements.clear(); }

private:
    // Raises "FieldNames is not init." when the destination structure is missing or has no fields.
    void CheckTableStruct() const;
    // Raises "The writer of To File: <file> is not prepared." before BeforeWork opened the file.
    void CheckPrepared();

    // Opens the script (a new one with its header, or the run's to append to) and writes the statements
    // kept for it.
    void OpenForRun();
    void WriteStatement(const QString& sql);
    // Ends the rows since the last COMMIT with one.
    void Commit();

    bool ContinueFile = false;
    bool StartedFile = false;
    bool StopOnError = true;
    int RowsSinceCommit = 0;
    bool Uncommitted = false; // rows or a delete since the last COMMIT
    QStringList PendingStatements;
    std::unique_ptr<TSqlCreator> SqlCreator;
    TTableStruct* TableStruct = nullptr; // borrowed
    TSqlRowTemplate Row;                 // the statement of the row being written
};
