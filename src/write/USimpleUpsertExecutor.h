#pragma once

#include "write/UDBWriteExecutor.h"

// Upsert by literal statements: each row runs an update with its values written into the text and,
// when that touched no row, the matching insert.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
    PD_CLASS(TSimpleUpsertExecutor)
public:
    void Prepare() override;
    void Finish() override {}
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    QString UpdateTemplate;
    QString InsertTemplate;
    QString UpdateSql;
    QString InsertSql;

private:
    void Run(const QString& sql);
    void ResetRow();
};
