#pragma once

#include "write/UDBWriteExecutor.h"

#include <vector>

class TUniParam;

// Array binding: the rows of a batch of 1000 fill element k = row mod 1000 of every parameter of one
// insert, which runs once per batch in a transaction of its own. A batch the database refuses is
// rolled back whole and all its rows are reported in FailedRows.
class TBatchOperateExecutor : public TDBWriteExecutor {
    PD_CLASS(TBatchOperateExecutor)
public:
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    int LastRowIndex = -1;
    std::vector<TFieldType> FieldTypes;

private:
    void SetItem(TUniParam* param, TFieldType type, int k, int fieldIndex, const QString& value);
    void ExecuteBatch(int count);

    std::vector<TUniParam*> Params;
    std::vector<QStringList> RowTexts; // value texts of the batch's rows, for FailedRows
    int RowsInBatch = 0;
};
