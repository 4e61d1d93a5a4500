#pragma once

#include "write/UDBWriteExecutor.h"
#include "write/UDBWriter.h"

#include <memory>

class TUniConnection;
class TUniQuery;

// The database row sink over a connection. It builds and runs no row statements itself: BeforeWork
// empties the table for the load type "Replace" and creates the write strategy named by the write
// mode; rows then go to the strategy with their 0-based row number, and AfterWork finishes it.
class TUniDBWriter : public TDBWriter {
    PD_CLASS(TUniDBWriter)
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    void SetConnection(TUniConnection* connection);
    TUniQuery* GetQuery() const { return Query.get(); }

    QString GetDestDesc() override;
    void BeforeWork() override;
    void AfterWork() override;
    void SetValue(int index, const QString& value) override;
    void Write() override;
    bool IsBatchWrite() override;
    QString GetFailedRows() override;
    int GetFailedRowCount() override;
    bool FailedRowsInText() override;
    bool IsConnectionLost() override;
    QList<QPair<QString, int>> TakeNulledValues() override;
    QList<QPair<QString, int>> TakeEmptyTexts() override;

    // Hooks for the database-specific writers, in this order.
    virtual void SetWriteMode() { WriteMode = QStringLiteral("one_by_one"); }
    virtual void BeforeWorkCheck() {}
    virtual void AfterClearTable() {}
    virtual void AfterWorkHook() {}
    // Exact numbers with more significant digits than this are refused rather than rounded by the
    // server; 0 for a destination that keeps every digit its columns declare.
    virtual int MaxNumberDigits() const { return 0; }
    virtual bool StoresEmptyTextAsNull() const { return false; }

    const QString& GetWriteMode() const { return WriteMode; }
    int GetWrittenRows() const { return WrittenRows; }
    TDBWriteExecutor* GetExecutor() const { return Executor.get(); }

    // The strategy for a write mode; one row per statement for a name outside the five.
    static std::unique_ptr<TDBWriteExecutor> CreateExecutor(const QString& writeMode);

protected:
    std::unique_ptr<TDBWriteExecutor> Executor;
    std::unique_ptr<TUniQuery> Query;
    int WrittenRows = 0;
    bool WorkSkipped = false;
    QString WriteMode;

private:
    void ClearTable();
    void Run(const QString& sql);
    void StartExecutor();
    // Takes the strategy away after a failure or when the writer goes: its work is finished if it can
    // be, and no transaction is left open.
    void DropExecutor();
    void RollbackOpenTransaction();
    void KeepFailure(const TDBWriteExecutor& executor);

    QString FLastFailedRows; // kept from the strategy when it is freed
    int FLastFailedRowCount = 0;
    bool FLastLostWrittenRows = false;
};
