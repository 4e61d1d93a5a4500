#include "write/UBatchOperateExecutor.h"

#include "core/UException.h"
#include "dac/UUniQuery.h"
#include "statements/USqlCreator.h"

namespace {
// The parameter type that carries a value of the class.
TFieldType ParamTypeOf(TFieldType type) {
    switch (ValueClassOf(type)) {
    case TValueClass::Integer:
        return ftInteger;
    case TValueClass::Float:
        return ftFloat;
    case TValueClass::Date:
    case TValueClass::ExactNumber:
        return ftString;
    default:
        return type;
    }
}
} // namespace

void TBatchOperateExecutor::Prepare() {
    BatchSize = 1000;
    // The builder's insert with its own parameter names and value expressions: dates then go through
    // the column's conversion function, and field names that are no parameter names still work.
    SqlCreator->Prepare();
    Query->SetSQL(SqlCreator->GetInsertSql());
    Params.clear();
    FieldTypes.clear();
    for (int i = 0; i < FieldNames.size(); ++i) {
        TUniParam* param = Query->ParamByName(SqlCreator->GetParamName(i));
        const TFieldType type = SqlCreator->GetFieldType(i);
        param->DataType = ParamTypeOf(type);
        param->ParamType = ptInput;
        param->SetValueCount(BatchSize);
        param->Clear();
        Params.push_back(param);
        FieldTypes.push_back(type);
    }
    Query->Options.StrictUpdate = false;
    RowTexts.assign(BatchSize, QStringList());
    RowsInBatch = 0;
    LastRowIndex = -1;
}

void TBatchOperateExecutor::SetValue(int rowIndex, int fieldIndex, const QString& value) {
    const int k = rowIndex % BatchSize;
    QStringList& texts = RowTexts[k];
    if (fieldIndex == 0) {
        texts.clear();
    }
    texts.append(value);
    TUniParam* param = Params.at(fieldIndex);
    // Cleared first: an element keeps nothing of a row abandoned at the same position.
    param->ClearItem(k);
    try {
        SetItem(param, FieldTypes[fieldIndex], k, fieldIndex, value);
    } catch (const std::exception& e) {
        RaiseSetValueError(fieldIndex, e);
    }
}

void TBatchOperateExecutor::SetItem(TUniParam* param, TFieldType type, int k, int fieldIndex,
                                    const QString& value) {
    if (IsNullMarker(fieldIndex, value)) {
        return;
    }
    const QString v = value.trimmed();
    switch (ValueClassOf(type)) {
    case TValueClass::Integer:
        if (!IsNumericNullMark(v)) {
            param->SetItem(k, static_cast<qlonglong>(IntegerOfNumberText(
                                  SqlCreator->ParseNumber(fieldIndex, v, QStringLiteral("DB")))));
        } else {
            CountNulled(fieldIndex);
        }
        return;
    case TValueClass::Float:
        if (!IsNumericNullMark(v)) {
            param->SetItem(k,
                           FloatOfNumberText(SqlCreator->ParseNumber(fieldIndex, v, QStringLiteral("DB"))));
        } else {
            CountNulled(fieldIndex);
        }
        return;
    case TValueClass::ExactNumber:
        if (!IsNumericNullMark(v)) {
            param->SetItem(k, ExactNumberText(SqlCreator->ParseNumber(fieldIndex, v, QStringLiteral("DB")),
                                              MaxNumberDigits));
        } else {
            CountNulled(fieldIndex);
        }
        return;
    case TValueClass::Boolean:
        param->SetItem(k, BooleanOfText(value));
        return;
    case TValueClass::Date:
        if (!IsNumericNullMark(v)) {
            param->SetItem(k, SqlCreator->FormatDate(FieldNames.at(fieldIndex), value));
        } else {
            CountNulled(fieldIndex);
        }
        return;
    default:
        param->SetItem(k, value);
        return;
    }
}

void TBatchOperateExecutor::Write(int rowIndex) {
    LastRowIndex = rowIndex;
    ++RowsInBatch;
    if ((rowIndex + 1) % BatchSize == 0) {
        ExecuteBatch(BatchSize);
    }
}

void TBatchOperateExecutor::Finish() {
    if (RowsInBatch > 0) {
        ExecuteBatch((LastRowIndex + 1) % BatchSize);
    }
}

void TBatchOperateExecutor::ExecuteBatch(int count) {
    RowsInBatch = 0;
    ClearFailedRows();
    bool started = false;
    try {
        started = BeginBatchTransaction();
        Query->Execute(count, 0);
        CommitBatchTransaction(started);
    } catch (const std::exception& e) {
        RollbackBatchTransaction(started);
        for (int k = 0; k < count; ++k) {
            AddFailedRow(QuotedRowText(RowTexts[k]));
        }
        for (TUniParam* param : Params) {
            param->Clear();
        }
        RaiseStatementError(Query->SQL(), e);
    }
}
