/*
 * Builds each row's update and insert by writing its values into copies of two templates, which
 * Prepare takes from the statement builder and so must run first. Write runs the update and, only
 * when it affected zero rows, the insert. A failure of either is raised through
 * RaiseStatementError with the statement text.
 */
#include "write/USimpleUpsertExecutor.h"

#include "dac/UUniQuery.h"
#include "statements/USqlCreator.h"

void TSimpleUpsertExecutor::Prepare() {
    SqlCreator->Prepare();
    UpdateTemplate = SqlCreator->GetUpdateSql();
    InsertTemplate = SqlCreator->GetInsertSql();
    ResetRow();
}

void TSimpleUpsertExecutor::ResetRow() {
    UpdateSql = UpdateTemplate;
    InsertSql = InsertTemplate;
}

void TSimpleUpsertExecutor::SetValue(int, int fieldIndex, const QString& value) {
    if (fieldIndex == 0) {
        ResetRow(); // a row abandoned before its Write leaves nothing behind
    }
    UpdateSql = SqlCreator->GetValueSql(UpdateSql, fieldIndex, value);
    InsertSql = SqlCreator->GetValueSql(InsertSql, fieldIndex, value);
    if (SqlCreator->LastValueNulled()) {
        CountNulled(fieldIndex);
    }
}

void TSimpleUpsertExecutor::Run(const QString& sql) {
    try {
        Query->SetSQL(sql);
        Query->Execute();
    } catch (const std::exception& e) {
        RaiseStatementError(sql, e);
    }
}

void TSimpleUpsertExecutor::Write(int) {
    const QString update = UpdateSql;
    const QString insert = InsertSql;
    // Reset before running, so a statement that raises leaves the next row starting from the
    // templates.
    ResetRow();
    Run(update);
    if (Query->RowsAffected() == 0) {
        Run(insert);
    }
}
