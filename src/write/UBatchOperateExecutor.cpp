#include "write/UBatchOperateExecutor.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "model/UDBHelper.h"
#include "model/UNationalColumns.h"
#include "statements/USqlCreator.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
// Rows of large values are committed before the interval ends once their texts reach this size, so
// that the rows kept for a refused commit stay within memory.
constexpr size_t kMaxKeptChars = 16 * 1024 * 1024;
// A refused row is named in the message by its values, cut to this many characters.
constexpr qsizetype kRowTextInMessage = 200;

// The parameter type that carries a value of the class.
TFieldType ParamTypeOf(TFieldType type) {
    switch (ValueClassOf(type)) {
    case TValueClass::Integer:
        return ftInteger;
    case TValueClass::Float:
        return ftFloat;
    case TValueClass::Boolean:
        return ftBoolean;
    case TValueClass::Date:
    case TValueClass::ExactNumber:
        return ftString;
    default:
        return type;
    }
}

// True when the UTF-8 form of text is longer than maxBytes; counts only where the length leaves it open.
bool LongerThan(const QString& text, int maxBytes) {
    if (text.size() > maxBytes) {
        return true;
    }
    if (text.size() * 3 <= maxBytes) {
        return false;
    }
    return text.toUtf8().size() > maxBytes;
}

QString Shortened(const QString& row) {
    return row.size() <= kRowTextInMessage ? row : row.left(kRowTextInMessage) + QStringLiteral("...");
}
} // namespace

TBatchOperateExecutor::TBatchOperateExecutor() = default;

TBatchOperateExecutor::~TBatchOperateExecutor() = default;

void TBatchOperateExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    DBHelper = TDBHelper::Create(query->Connection->ProviderName);
}

bool TBatchOperateExecutor::UseTransactions() const {
    return DBHelper->UseTransactions();
}

bool TBatchOperateExecutor::ConnectionAlive() const {
    return Query->Connection != nullptr && Query->Connection->Connected();
}

void TBatchOperateExecutor::Prepare() {
    BatchSize = 1000;
    const int interval = std::max(1, DBHelper->GetCommitInterval());
    CommitRows = (interval + BatchSize - 1) / BatchSize * BatchSize;
    TUniConnection* connection = Query->Connection;
    if (UseTransactions() && connection->InTransaction()) {
        connection->Rollback();
    }
    if (Query->Prepared()) {
        Query->UnPrepare();
    }
    PreparedHere = false;
    Params.clear();
    FieldTypes.clear();
    BitColumns.clear();
    try {
        Query->Options.AutoPrepare = false;
        Query->Options.StrictUpdate = false;
        Query->SetSQL(SqlCreator->GetWriteSql());
        Query->Prepare();
        PreparedHere = true;
        for (int i = 0; i < FieldNames.size(); ++i) {
            TUniParam* param = Query->ParamByName(SqlCreator->GetParamName(i));
            const TFieldType type = SqlCreator->GetFieldType(i);
            param->DataType = ParamTypeOf(type);
            param->ParamType = ptInput;
            param->National = IsNationalTextType(SqlCreator->GetFieldTypeName(i));
            param->SetValueCount(BatchSize);
            param->Clear();
            Params.push_back(param);
            FieldTypes.push_back(type);
            BitColumns.push_back(
                SqlCreator->GetFieldTypeName(i).startsWith(QLatin1String("bit"), Qt::CaseInsensitive) ? 1
                                                                                                      : 0);
        }
    } catch (const std::exception& e) {
        RaiseStatementError(Query->SQL(), e);
    }
    BatchRows.assign(static_cast<size_t>(BatchSize), 0);
    RowsInBatch = 0;
    DropKeptRows();
    LastRowIndex = -1;
    RowNeedsLob = false;
}

void TBatchOperateExecutor::SetValue(int, int fieldIndex, const QString& value) {
    if (fieldIndex == 0) {
        Kept.BeginRow(); // a row abandoned before its Write leaves nothing behind
        RowNeedsLob = false;
    }
    Kept.Append(value);
    TUniParam* param = Params.at(fieldIndex);
    try {
        param->SetItem(RowsInBatch, ValueOf(FieldTypes[fieldIndex], fieldIndex, value));
    } catch (const std::exception& e) {
        param->ClearItem(RowsInBatch);
        RaiseSetValueError(fieldIndex, e);
    }
}

QVariant TBatchOperateExecutor::ValueOf(TFieldType type, int fieldIndex, const QString& value) {
    if (IsNullMarker(fieldIndex, value)) {
        return {};
    }
    switch (ValueClassOf(type)) {
    case TValueClass::TextLob:
    case TValueClass::BinaryLob:
        return LobOf(type, value);
    case TValueClass::Integer:
    case TValueClass::Float:
    case TValueClass::ExactNumber:
        return NumberOf(type, fieldIndex, value);
    case TValueClass::Boolean:
        if (!value.isEmpty() && value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) != 0) {
            return BooleanOfText(value);
        }
        return {};
    case TValueClass::Date: {
        const QString v = value.trimmed();
        if (TSqlCreator::IsEmptyDate(v)) {
            CountNulled(fieldIndex);
            return {};
        }
        return SqlCreator->FormatDate(FieldNames.at(fieldIndex), v); // dates travel as texts
    }
    case TValueClass::Text:
        break;
    }
    CountEmptyText(fieldIndex, value);
    RowNeedsLob = RowNeedsLob || LongerThan(value, MaxInlineTextBytes);
    return value;
}

QVariant TBatchOperateExecutor::NumberOf(TFieldType type, int fieldIndex, const QString& value) {
    const QString v = NumberSourceText(value);
    if (v.isNull()) {
        CountNulled(fieldIndex);
        return {};
    }
    const QString number = SqlCreator->ParseNumber(fieldIndex, v, QStringLiteral("DB"));
    const TValueClass valueClass = ValueClassOf(type);
    switch (valueClass) {
    case TValueClass::Integer:
        if (number.size() > 9) {
            RequireNumberText(number, valueClass, number);
            return number;
        }
        return static_cast<qlonglong>(IntegerOfNumberText(number));
    case TValueClass::Float:
        return FloatOfNumberText(number);
    default:
        break;
    }
    // A BIT column would read a text as its bytes: it takes the whole number as an integer.
    if (BitColumns[static_cast<size_t>(fieldIndex)] != 0) {
        bool whole = false;
        const qint64 integer = number.trimmed().toLongLong(&whole);
        if (whole) {
            return static_cast<qlonglong>(integer);
        }
    }
    return ExactNumberText(number, MaxNumberDigits);
}

QVariant TBatchOperateExecutor::LobOf(TFieldType type, const QString& value) {
    if (ValueClassOf(type) == TValueClass::TextLob) {
        RowNeedsLob = RowNeedsLob || LongerThan(value, MaxInlineTextBytes);
        return value.isNull() ? QString(QLatin1String("")) : value;
    }
    if (type == ftVarBytes) {
        return value;
    }
    const QByteArray bytes = BinaryTextBytes(value);
    RowNeedsLob = RowNeedsLob || bytes.size() > MaxInlineBinaryBytes;
    return bytes;
}

void TBatchOperateExecutor::Write(int rowIndex) {
    LastRowIndex = rowIndex;
    if (FailedRowCount > 0) {
        ClearFailedRows(); // the loop has taken the rows of the last failure
    }
    Refusals.clear();
    const int element = RowsInBatch;
    Kept.EndRow();
    Refused.push_back(0);
    const int keptRow = Kept.RowCount() - 1;
    if (RowNeedsLob) {
        // The rows before it go first, so that the table receives the rows in their order.
        ExecuteBatch();
        RowNeedsLob = false;
        ExecuteElements(element, 1, &keptRow);
    } else {
        BatchRows[static_cast<size_t>(RowsInBatch++)] = keptRow;
        if (RowsInBatch == BatchSize) {
            ExecuteBatch();
        }
    }
    CommitIfDue(false);
    RaiseRefusals();
}

void TBatchOperateExecutor::Finish() {
    ClearFailedRows(); // the loop has taken the rows of the last failed Write already
    Refusals.clear();
    struct TUnprepare {
        TBatchOperateExecutor* Self;
        ~TUnprepare() {
            if (!Self->PreparedHere) {
                return;
            }
            Self->PreparedHere = false;
            try {
                Self->Query->UnPrepare();
            } catch (const std::exception&) {
                // A statement over a lost link is gone with it; the rows' outcome is what counts.
            }
        }
    } unprepare{this};
    if (!ConnectionAlive()) {
        // Nothing more reaches the table: the rows not committed are lost.
        RowsInBatch = 0;
        ClearParams();
        bool pending = false;
        for (int row = 0; row < Kept.RowCount(); ++row) {
            pending = pending || Refused[static_cast<size_t>(row)] == 0;
        }
        if (pending) {
            throw Exception(ReportKeptRowsLost(QStringLiteral("The connection was lost with")));
        }
        DropKeptRows();
        return;
    }
    ExecuteBatch();
    CommitIfDue(true);
    RaiseRefusals();
}

void TBatchOperateExecutor::RaiseRefusals() {
    if (!Refusals.isEmpty()) {
        Refusals.chop(kCRLF.size());
        throw Exception(Query->SQL() + kCRLF + Refusals);
    }
}

void TBatchOperateExecutor::ExecuteBatch() {
    if (RowsInBatch == 0) {
        return;
    }
    const int count = RowsInBatch;
    RowsInBatch = 0;
    ExecuteElements(0, count, BatchRows.data());
}

void TBatchOperateExecutor::ExecuteElements(int offset, int count, const int* keptRows) {
    try {
        if (UseTransactions() && !Query->Connection->InTransaction()) {
            Query->Connection->StartTransaction();
        }
        Query->Execute(count, offset);
        return;
    } catch (const std::exception& e) {
        const std::vector<std::pair<int, QString>> rowErrors = Query->RowErrors();
        // Refusals row by row only where the others ran; a provider that stopped at the first left
        // the rows after it undone, and the execution counts as failed whole.
        if (!ConnectionAlive() || (count > 1 && (rowErrors.empty() || !Query->RunsPastRowErrors()))) {
            FailWhole(e);
        }
        if (rowErrors.empty()) {
            RefuseRow(keptRows[0], ExceptionMessage(e));
            return;
        }
        // The other rows of the execution are written.
        for (const auto& [index, message] : rowErrors) {
            const int element = index - offset;
            if (element >= 0 && element < count) {
                RefuseRow(keptRows[element], message);
            }
        }
    }
}

void TBatchOperateExecutor::RefuseRow(int keptRow, const QString& message) {
    Refused[static_cast<size_t>(keptRow)] = 1;
    const QString row = Kept.QuotedRow(keptRow);
    AddFailedRow(row);
    Refusals += message + QStringLiteral(": ") + Shortened(row) + kCRLF;
}

void TBatchOperateExecutor::FailWhole(const std::exception& e) {
    RowsInBatch = 0;
    ClearParams();
    QString message = Refusals + Query->SQL() + kCRLF + ExceptionMessage(e) + kCRLF;
    if (!ConnectionAlive()) {
        message += ReportKeptRowsLost(QStringLiteral("The connection was lost with"));
    } else {
        try {
            if (UseTransactions() && Query->Connection->InTransaction()) {
                Query->Connection->Rollback();
            }
        } catch (const std::exception&) {
            // The execution's error is the one to report; the rows are reported lost either way.
        }
        message += ReportKeptRowsLost(QStringLiteral("The failed execution rolled back"));
    }
    Refusals.clear();
    throw Exception(message);
}

void TBatchOperateExecutor::CommitIfDue(bool force) {
    if (!force && Kept.RowCount() < CommitRows && Kept.Chars() <= kMaxKeptChars) {
        return;
    }
    ExecuteBatch(); // a commit covers every row kept
    TUniConnection* connection = Query->Connection;
    if (!UseTransactions() || !connection->InTransaction()) {
        DropKeptRows();
        return;
    }
    try {
        connection->Commit();
    } catch (const std::exception& e) {
        QString message = Refusals + QStringLiteral("commit") + kCRLF + ExceptionMessage(e) + kCRLF;
        if (ConnectionAlive()) {
            message += ReportKeptRowsLost(QStringLiteral("The database did not commit"));
        } else {
            // The link went during the commit: the server may have carried it out before.
            message += ReportKeptRowsLost(QStringLiteral("The link was lost during the commit of")) + kCRLF +
                       QStringLiteral("Whether the server committed them before the link went is unknown: "
                                      "look for them in the table before loading them again.");
        }
        Refusals.clear();
        throw Exception(message);
    }
    DropKeptRows();
}

QString TBatchOperateExecutor::ReportKeptRowsLost(const QString& cause) {
    int lost = 0;
    for (int row = 0; row < Kept.RowCount(); ++row) {
        if (Refused[static_cast<size_t>(row)] == 0) {
            AddFailedRow(Kept.QuotedRow(row));
            ++lost;
        }
    }
    LostWrittenRows = true;
    DropKeptRows();
    return cause +
           QStringLiteral(" the %1 rows written since the last commit: they are not in the table.").arg(lost);
}

void TBatchOperateExecutor::DropKeptRows() {
    Kept.Clear();
    Refused.clear();
}

void TBatchOperateExecutor::ClearParams() {
    for (TUniParam* param : Params) {
        param->Clear();
    }
}
