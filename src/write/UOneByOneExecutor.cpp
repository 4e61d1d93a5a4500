/*
 * Writes rows one at a time through a single parameterised statement. Prepare rolls back any
 * transaction left open, and PrepareStatement sets the SQL, prepares it only when there are no LOB
 * fields, opens a transaction when the dialect uses them, and looks up one parameter per field.
 * For each row the caller calls SetValue for each field, starting with field 0, then Write. Write
 * executes the statement and, under transactions, keeps the row's texts in Kept until a commit
 * covers them. Commits happen every BatchSize rows, when the kept texts grow past kMaxKeptChars,
 * and at Finish; a refused commit or a transaction the server ended turns the kept rows into
 * FailedRows.
 */
#include "write/UOneByOneExecutor.h"

#include "core/UException.h"
#include "core/ULog.h"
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
const QString kSqlServer = QStringLiteral("sql server");

// A connection option read as a boolean: "True"/"False" in any case or a number; false otherwise.
bool OptionAsBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // "yes" fails toLongLong and gives false, "-1" gives true, and an empty option gives false.
    bool ok = false;
    const qint64 number = t.toLongLong(&ok);
    return ok && number != 0;
}
} // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;

TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    // SetQuery must run before Prepare: UseTransactions and the commit interval both come from
    // this helper, which is chosen by provider name.
    DBHelper = TDBHelper::Create(query->Connection->ProviderName);
}

bool TOneByOneExecutor::UseTransactions() const {
    return DBHelper->UseTransactions();
}

void TOneByOneExecutor::Prepare() {
    DateValuesLog.clear();
    TUniConnection* connection = Query->Connection;
    ProviderName = connection->ProviderName.toLower();
    // Write commits when (rowIndex + 1) is a multiple of this: with 50, after 0-based rows 49, 99
    // and so on.
    BatchSize = DBHelper->GetCommitInterval();
    UseUnicode = OptionAsBoolean(connection->SpecificOptions.Values(QStringLiteral("UseUnicode")));
    // Rows left uncommitted by an earlier run are discarded, so that PrepareStatement starts a
    // transaction of its own.
    if (UseTransactions() && connection->InTransaction()) {
        connection->Rollback();
    }
    if (Query->Prepared()) {
        Query->UnPrepare();
    }
    try {
        PrepareStatement();
    } catch (const std::exception& e) {
        RaiseStatementError(Query->SQL(), e);
    }
}

void TOneByOneExecutor::PrepareStatement() {
    // With auto-prepare off, the statement is prepared only below and only without LOB fields;
    // PreparedHere tells Finish whether to unprepare it.
    Query->Options.AutoPrepare = false;
    Query->SetSQL(SqlCreator->GetWriteSql());
    PreparedHere = false;
    if (!SqlCreator->HasLobFields()) {
        Query->Prepare();
        PreparedHere = true;
    }
    KeepRows = UseTransactions();
    if (KeepRows) {
        Query->Connection->StartTransaction();
    }
    Kept.Clear();
    // -1 means that no commit has covered a row yet.
    LastCommittedRow = -1;
    Params.clear();
    FieldTypes.clear();
    for (int i = 0; i < FieldNames.size(); ++i) {
        // Params, FieldTypes and FieldNames share the field index that SetValue uses.
        Params.push_back(Query->ParamByName(SqlCreator->GetParamName(i)));
        Params.back()->National = IsNationalTextType(SqlCreator->GetFieldTypeName(i));
        FieldTypes.push_back(SqlCreator->GetFieldType(i));
    }
}

void TOneByOneExecutor::SetValue(int, int fieldIndex, const QString& value) {
    if (fieldIndex == 0) {
        DateValuesLog.clear(); // a row abandoned before its Write leaves nothing behind
        // Drops the texts of a row whose Write never came, so that Kept holds only complete rows
        // plus the current one.
        Kept.BeginRow();
    }
    if (KeepRows) {
        Kept.Append(value);
    }
    TUniParam* param = Params.at(fieldIndex);
    // Without this, a NULL marker would leave the previous row's value bound.
    param->Clear();
    try {
        BindValue(param, FieldTypes[fieldIndex], fieldIndex, value);
    } catch (const std::exception& e) {
        RaiseSetValueError(fieldIndex, e);
    }
}

void TOneByOneExecutor::BindValue(TUniParam* param, TFieldType type, int fieldIndex, const QString& value) {
    const TValueClass valueClass = ValueClassOf(type);
    const bool lob = valueClass == TValueClass::BinaryLob || valueClass == TValueClass::TextLob;
    // A NULL is the cleared parameter with only its type set; LOB parameters also need the input
    // direction.
    if (IsNullMarker(fieldIndex, value)) {
        param->DataType = type;
        if (lob) {
            param->ParamType = ptInput;
        }
        return;
    }
    switch (valueClass) {
    case TValueClass::TextLob:
    case TValueClass::BinaryLob:
        BindLob(param, type, value);
        return;
    case TValueClass::Integer:
    case TValueClass::Float:
    case TValueClass::ExactNumber:
        BindNumber(param, type, fieldIndex, value);
        return;
    case TValueClass::Boolean:
        param->DataType = ftBoolean;
        // An empty text or "N/A" leaves the cleared parameter unset, so the database receives
        // NULL.
        if (!value.isEmpty() && value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) != 0) {
            param->SetAsBoolean(BooleanOfText(value));
        }
        return;
    case TValueClass::Date: {
        const QString v = value.trimmed();
        const QString& field = FieldNames.at(fieldIndex);
        // Each date field adds an entry such as name=>"value" followed by four spaces; the log is
        // cleared for every row.
        DateValuesLog += field + QStringLiteral("=>\"") + v + QStringLiteral("\"    ");
        param->DataType = ftString; // dates travel as texts in the column's format
        if (!TSqlCreator::IsEmptyDate(v)) {
            param->SetAsString(SqlCreator->FormatDate(field, v));
        } else {
            CountNulled(fieldIndex);
        }
        return;
    }
    case TValueClass::Text:
        break;
    }
    CountEmptyText(fieldIndex, value);
    // For SQL Server a 5000-character text is sent as its first 4000 characters; other providers
    // get it whole.
    const QString text = ProviderName == kSqlServer ? value.left(4000) : value;
    if (UseUnicode) {
        param->ParamType = ptInput;
        param->SetAsWideString(text);
    } else {
        param->SetAsString(text);
    }
}

void TOneByOneExecutor::BindNumber(TUniParam* param, TFieldType type, int fieldIndex, const QString& value) {
    param->DataType = type;
    const QString v = NumberSourceText(value);
    // A null source text binds NULL and is counted as nulled, before any parsing.
    if (v.isNull()) {
        CountNulled(fieldIndex);
        return;
    }
    const QString number = SqlCreator->ParseNumber(fieldIndex, v, QStringLiteral("DB"));
    const TValueClass valueClass = ValueClassOf(type);
    switch (valueClass) {
    case TValueClass::Integer:
        // Number texts longer than 9 characters are checked and sent as text: "1234567890" goes as
        // a string, "-12345678" as an integer.
        if (number.size() > 9) {
            RequireNumberText(number, valueClass, number);
            param->SetAsString(number);
        } else {
            param->SetAsInteger(IntegerOfNumberText(number));
        }
        return;
    case TValueClass::Float:
        param->SetAsFloat(FloatOfNumberText(number));
        return;
    default:
        BindExactNumber(param, fieldIndex, number);
        return;
    }
}

// Exact numbers keep every digit as text, except for a BIT column, which would read a text as its
// bytes: it takes the whole number as an integer.
void TOneByOneExecutor::BindExactNumber(TUniParam* param, int fieldIndex, const QString& number) {
    bool whole = false;
    // "3.5" fails the conversion and goes as text; "1" for a bit column is bound as the integer 1.
    const qint64 integer = number.trimmed().toLongLong(&whole);
    if (whole &&
        SqlCreator->GetFieldTypeName(fieldIndex).startsWith(QLatin1String("bit"), Qt::CaseInsensitive)) {
        param->SetAsInteger(integer);
        return;
    }
    param->SetAsString(ExactNumberText(number, MaxNumberDigits));
}

void TOneByOneExecutor::BindLob(TUniParam* param, TFieldType type, const QString& value) {
    param->ParamType = ptInput;
    if (ValueClassOf(type) == TValueClass::TextLob) {
        // Outside SQL Server an empty text LOB is bound as an empty string; SQL Server's empty
        // text still goes through LoadFromText.
        if (value.isEmpty() && ProviderName != kSqlServer) {
            param->DataType = type;
            param->SetAsString(QString(""));
            return;
        }
        param->LoadFromText(value, UseUnicode && type == ftOraClob ? ftWideMemo : type);
        return;
    }
    // VarBytes takes the text as it is, without BinaryTextBytes decoding it.
    if (type == ftVarBytes) {
        param->DataType = type;
        param->SetAsString(value);
        return;
    }
    param->LoadFromBytes(BinaryTextBytes(value), type);
}

void TOneByOneExecutor::Write(int rowIndex) {
    LastRowIndex = rowIndex;
    // The failed rows of the previous Write were taken by the loop already.
    if (FailedRowCount > 0) {
        ClearFailedRows();
    }
    try {
        Query->Execute();
    } catch (const std::exception& e) {
        // The message is built before the log is cleared, because FailedRowMessage writes
        // DateValuesLog to the log.
        const QString message = FailedRowMessage(rowIndex, e);
        DateValuesLog.clear();
        throw Exception(message);
    }
    DateValuesLog.clear();
    if (!KeepRows) {
        return;
    }
    // A row becomes kept only after the database has accepted it.
    Kept.EndRow();
    if ((rowIndex + 1) % BatchSize == 0 || Kept.Chars() > kMaxKeptChars) {
        CommitKeptRows(rowIndex);
    }
}

void TOneByOneExecutor::CommitKeptRows(int rowIndex) {
    TUniConnection* connection = Query->Connection;
    // Set before the commit, so that it also holds when the commit throws.
    LastCommittedRow = rowIndex;
    try {
        connection->Commit();
    } catch (const std::exception& e) {
        // CommitLost moves the kept rows into FailedRows and clears Kept before any new
        // transaction starts.
        const QString message = QStringLiteral("commit") + kCRLF + ExceptionMessage(e) + kCRLF + CommitLost();
        // A new transaction is started only over a live link; a lost one gets none.
        if (connection->Connected()) {
            connection->StartTransaction();
        }
        throw Exception(message);
    }
    // Kept is cleared only after a successful commit; the next rows run in a fresh transaction.
    Kept.Clear();
    connection->StartTransaction();
}

QString TOneByOneExecutor::CommitLost() {
    if (Query->Connection->Connected()) {
        return ReportKeptRowsLost(QStringLiteral("The database did not commit"));
    }
    // The link went during the commit: the server may have carried it out before.
    return ReportKeptRowsLost(QStringLiteral("The link was lost during the commit of")) + kCRLF +
           QStringLiteral(
               "Whether the server committed them before the link went is unknown: look for them in "
               "the table before loading them again.");
}

QString TOneByOneExecutor::ReportKeptRowsLost(const QString& cause) {
    // Earlier failed rows are replaced: FailedRows then lists exactly the lost kept rows, each on
    // its own CR LF line.
    ClearFailedRows();
    FailedRows = Kept.QuotedRows();
    FailedRowCount = Kept.RowCount();
    LostWrittenRows = true;
    Kept.Clear();
    return cause + QStringLiteral(" the %1 rows written since the last commit: they are not in the table.")
                       .arg(FailedRowCount);
}

QString TOneByOneExecutor::FailedRowMessage(int rowIndex, const std::exception& e) {
    // Date values are logged only for failures among the first rows, those with indexes 0 to 20.
    if (rowIndex <= 20 && !DateValuesLog.isEmpty()) {
        TLog::GetGlobalLogger()->Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + DateValuesLog);
    }
    QString message = Query->SQL() + kCRLF + ExceptionMessage(e);
    if (!KeepRows) {
        return message;
    }
    TUniConnection* connection = Query->Connection;
    // The transaction survived, so only this row failed: its texts leave Kept and the rows before
    // it stay.
    if (connection->Connected() && connection->InTransaction()) {
        Kept.DropOpenRow(); // the loop records the current row itself
        return message;
    }
    // The transaction ended with the failure: the link is gone, or the server rolled the transaction
    // back whole (a deadlock). The current row and the rows since the last commit are lost together.
    Kept.EndRow();
    LastCommittedRow = rowIndex;
    if (!connection->Connected()) {
        return message + kCRLF + ReportKeptRowsLost(QStringLiteral("The connection was lost with"));
    }
    message += kCRLF + ReportKeptRowsLost(QStringLiteral("The database rolled back"));
    // Still connected after a server rollback: later rows continue in a new transaction.
    connection->StartTransaction();
    return message;
}

void TOneByOneExecutor::Finish() {
    ClearFailedRows(); // the loop has taken the rows of the last failed Write already
    QString failure;
    if (KeepRows) {
        try {
            Query->Connection->Commit();
            Kept.Clear();
        } catch (const std::exception& e) {
            failure = QStringLiteral("commit") + kCRLF + ExceptionMessage(e);
            // With no rows kept, the failure is only the commit's message, with no count of lost
            // rows.
            if (Kept.RowCount() > 0) {
                failure += kCRLF + CommitLost();
            }
        }
    }
    // A statement prepared with LOB fields present was never prepared here, so it is not
    // unprepared.
    if (PreparedHere) {
        PreparedHere = false;
        try {
            Query->UnPrepare();
        } catch (const std::exception&) {
            // A statement over a lost link is gone with it; the commit's outcome is what counts.
        }
    }
    DateValuesLog.clear();
    if (!failure.isEmpty()) {
        throw Exception(failure);
    }
}
