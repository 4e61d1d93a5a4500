#pragma once

#include "write/UDBWriteExecutor.h"
#include "write/URowTextBuffer.h"

#include <memory>
#include <vector>

class TDBHelper;
class TUniParam;

// One parameterised statement per row, prepared once, inside transactions that are committed every
// commit interval of the destination's dialect (1000 rows for Oracle, 50 for MySQL) and at Finish.
// A failed row affects only itself: the transaction stays open and later rows continue in it. The rows
// of the open transaction are kept until their commit: when the database refuses the commit or loses
// the transaction (a lost link, a deadlock), they are the failed rows.
class TOneByOneExecutor : public TDBWriteExecutor {
    PD_CLASS(TOneByOneExecutor)
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;

    void SetQuery(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    int LastRowIndex = -1;
    QString DateValuesLog; // the current row's date values, logged when an early row fails
    QString ProviderName;  // lower case
    bool UseUnicode = false;

private:
    void PrepareStatement();
    void BindValue(TUniParam* param, TFieldType type, int fieldIndex, const QString& value);
    void BindNumber(TUniParam* param, TFieldType type, int fieldIndex, const QString& value);
    void BindExactNumber(TUniParam* param, int fieldIndex, const QString& number);
    void BindLob(TUniParam* param, TFieldType type, const QString& value);
    bool UseTransactions() const;
    // Completes the error of a failed row; a transaction the server ended with it is reported whole.
    QString FailedRowMessage(int rowIndex, const std::exception& e);
    void CommitKeptRows(int rowIndex);
    // The kept rows become the failed rows; the text saying how many rows were lost with them.
    QString ReportKeptRowsLost(const QString& cause);
    // The same after a failed commit, which a lost link leaves in doubt.
    QString CommitLost();

    std::unique_ptr<TDBHelper> DBHelper;
    std::vector<TUniParam*> Params;
    std::vector<TFieldType> FieldTypes;
    bool PreparedHere = false;
    bool KeepRows = false;     // rows run in transactions and are kept until committed
    int LastCommittedRow = -1; // row number of the last row a commit covered
    TRowTextBuffer Kept;       // the rows written since the last commit
};
