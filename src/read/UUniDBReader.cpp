#include "read/UUniDBReader.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "format/UCanonicalDateText.h"
#include "model/UDBHelper.h"
#include "model/UFieldTypeUtil.h"
#include "read/UBlobUnloadOptions.h"
#include "read/UQueryText.h"
#include "read/UReadSettings.h"

#include <QRegularExpression>

namespace {
constexpr int OpenFetchRows = 50;

TLogger* GlobalLog() {
    return TLog::GetGlobalLogger();
}

QString FetchAllOff() {
    return QStringLiteral("False");
}
} // namespace

TUniDBReader::TUniDBReader() : Query(std::make_unique<TUniQuery>()), Script(std::make_unique<TUniScript>()) {
    Query->Options.TrimFixedChar = false;
    Query->UniDirectional = true;
    Query->FetchRows = OpenFetchRows;
    Query->Options.QueryRecCount = true;
    Script->DataSet = Query.get();
    Script->OnError = [this](const EUniError& error, const QString& statement, TErrorAction& action) {
        ScriptError(error, statement, action);
    };
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(TUniConnection* connection) {
    Query->Connection = connection;
    Script->Connection = connection;
    Query->SpecificOptions.SetValues(QStringLiteral("FetchAll"), FetchAllOff());
    Query->Options.QueryRecCount = true;
    std::unique_ptr<TObject> helper = TDBHelper::Create(connection->ProviderName);
    DBHelper.reset(TRttiUtil::CastAs<TDBHelper>(helper.get()));
    helper.release();
}

void TUniDBReader::ScriptError(const EUniError& error, const QString& statement, TErrorAction& /*action*/) {
    GlobalLog()->Debug(QStringLiteral("Script Error: ") + statement + QStringLiteral("\r\n") +
                       error.Message());
    TLog::GetLogger(QStringLiteral("cmdline"))
        ->Error(QStringLiteral("Run sql error: ") + statement + QStringLiteral("\r\n") + error.Message());
}

void TUniDBReader::ReplaceQuery() {
    auto fresh = std::make_unique<TUniQuery>();
    fresh->Options.TrimFixedChar = false;
    fresh->FetchRows = OpenFetchRows;
    fresh->Options.QueryRecCount = Query->Options.QueryRecCount;
    fresh->Connection = Query->Connection;
    fresh->SpecificOptions.SetValues(QStringLiteral("FetchAll"), FetchAllOff());
    Query = std::move(fresh);
    Script->DataSet = Query.get();
}

bool TUniDBReader::IsQuerySource() const {
    return SourceType.compare(QLatin1String("query"), Qt::CaseInsensitive) == 0;
}

void TUniDBReader::CheckQuerySource() {
    Script->SQL = Sql;
    const QString problem = RowQueryProblem(Script->Statements());
    if (!problem.isEmpty()) {
        throw Exception(problem);
    }
}

void TUniDBReader::Open() {
    GlobalLog()->Debug(QStringLiteral("TUniDBReader.Open"));
    GlobalLog()->Debug(Sql);
    if (IsQuerySource()) {
        CheckQuerySource();
    }
    Query->Close();
    FColumnTexts.clear();
    FNulledDates.clear();
    ReplaceQuery();
    const QString lower = Sql.toLower();
    // A PL/SQL block cannot run over a forward-only cursor; pivots cannot be counted by the data set.
    Query->UniDirectional = !lower.contains(QLatin1String("declare "));
    Query->Options.QueryRecCount =
        !(lower.contains(QLatin1String(" pivot")) || lower.contains(QLatin1String(" unpivot")));
    Script->SQL = Sql;
    FFetchFailed = false;
    Script->Execute();
    RecNo = Query->Active() && !Query->Eof() ? 1 : 0;
    FillFieldNames();
    CountRecords();
    RowIndex = 1;
}

void TUniDBReader::OpenFirst(int rowCount) {
    if (IsQuerySource()) {
        DescribeQuery();
        return;
    }
    Sql = DBHelper->AddRowLimit(Sql, rowCount);
    GlobalLog()->Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    GlobalLog()->Debug(Sql);
    Query->Close();
    FColumnTexts.clear();
    FFetchFailed = false;
    Query->UniDirectional = true;
    Query->SetSQL(Sql);
    // A preview that cannot open shows no columns; only a failed retry of "Invalid expression" raises.
    bool retry = false;
    try {
        Query->Execute();
    } catch (const std::exception& e) {
        retry = ExceptionMessage(e).trimmed() == QLatin1String("Invalid expression");
    }
    if (retry) {
        Query->Execute();
    }
    RecNo = Query->Active() && !Query->Eof() ? 1 : 0;
    FillFieldNames();
    CountRecords();
}

// Previews and structure reads of a query want its columns only: the server describes the prepared
// statement, so the query does not run (a provider that cannot describe runs the checked statement).
// The reader is left with the columns and no rows.
void TUniDBReader::DescribeQuery() {
    GlobalLog()->Debug(QStringLiteral("TUniDBReader.DescribeQuery"));
    GlobalLog()->Debug(Sql);
    CheckQuerySource();
    Query->Close();
    FColumnTexts.clear();
    ReplaceQuery();
    Query->UniDirectional = true;
    Query->SetSQL(Sql);
    if (!Query->Describe()) {
        Open();
        return;
    }
    if (Query->FieldCount() == 0) {
        throw Exception(QStringLiteral("A query source must be one statement that returns rows; the "
                                       "server describes no result columns for: ") +
                        AbbreviateSql(Sql));
    }
    RecNo = 0;
    FillFieldNames();
    RecordCount = 0;
    RowIndex = 1;
}

void TUniDBReader::FillFieldNames() {
    if (!FieldNames.isEmpty()) {
        return;
    }
    const int count = Query->FieldCount();
    for (int i = 0; i < count; ++i) {
        FieldNames.append(Query->Fields(i)->FieldName());
    }
}

void TUniDBReader::CountRecords() {
    // The data set counts every SELECT before its rows stream (see TUniQuery::RecordCount), which is
    // the only moment a MySQL connection can run the count; a separate count query would meet the
    // open stream. So the data set's count is taken whenever it counted, not only for simple SELECTs.
    const bool dataSetCounts = Query->Options.QueryRecCount && Query->Active();
    if (dataSetCounts || (DBHelper && DBHelper->IsSimpleSelect(Query->Connection, Sql))) {
        try {
            RecordCount = Query->RecordCount();
            return;
        } catch (const std::exception&) {
            // Counted by a query below.
        }
    }
    CountByQuery();
}

void TUniDBReader::CountByQuery() {
    const QString countSql = QStringLiteral("select count(1) from (") + Sql + QStringLiteral(") a");
    TUniQuery count;
    count.Connection = Query->Connection;
    try {
        count.SetSQL(countSql);
        count.Open();
        RecordCount = static_cast<int>(count.Fields(0)->AsInteger());
    } catch (const std::exception& e) {
        GlobalLog()->Debug(QStringLiteral("count query error: ") + countSql + QStringLiteral("\r\n") +
                           ExceptionMessage(e));
        RecordCount = -1;
    }
    count.Close();
}

void TUniDBReader::Close() {
    FieldNames.clear();
    Query->Close();
    FColumnTexts.clear();
    RecordCount = 0;
}

void TUniDBReader::GotoIndex(int index) {
    GlobalLog()->Debug(QStringLiteral("TUniDBReader.GotoIndex, param index: ") + QString::number(index) +
                       QStringLiteral(", self index: ") + QString::number(RowIndex) +
                       QStringLiteral(", RecNo: ") + QString::number(RecNo));
    if (index == 1 && RowIndex != 1) {
        if (!Query->Active()) {
            throw Exception(QStringLiteral("Query is not active"));
        }
        if (Query->Eof()) {
            throw Exception(QStringLiteral("Query is end"));
        }
    }
    while (RowIndex < index) {
        Next();
    }
}

bool TUniDBReader::HasNext() {
    return !FFetchFailed && !Query->Eof();
}

void TUniDBReader::Next() {
    if (Query->Eof()) {
        ++RowIndex;
        return;
    }
    // A row that could not be fetched was never read: the row number stays on the last row read and
    // the reader reports no further rows, so nothing is made up from the fields of a lost cursor.
    try {
        Query->Next();
    } catch (...) {
        FFetchFailed = true;
        throw;
    }
    ++RowIndex;
    RecNo = Query->Eof() ? RecNo : RecNo + 1;
}

QString TUniDBReader::GetFieldName(int index) {
    return Query->Fields(index)->FieldName();
}

QString TUniDBReader::GetFieldTypeName(int index) {
    return FieldTypeName(Query->Fields(index)->DataType());
}

QString TUniDBReader::GetValue(int index) {
    return FieldText(index, false);
}

namespace {
// A date, or a date and time to the second, in the canonical layout and naming a day and second
// the calendar knows; its parts in date and time.
bool CanonicalDateText(const QString& text, TFieldType type, QDate& date, QTime& time) {
    return text.size() == (type == ftDate ? 10 : 19) && !CanonicalDateMask(text).isEmpty() &&
           CanonicalDateParts(text, date, time);
}

// True when the server's text is what DateTimeFieldText would make of the value (a date, or a date
// and time to the second, naming the same day and second), so that the text can be kept as it is.
bool TextShowsValue(const QString& text, TFieldType type, const QDateTime& value) {
    QDate date;
    QTime time;
    if (!value.isValid() || !CanonicalDateText(text, type, date, time) || value.date() != date) {
        return false;
    }
    return type == ftDate || value.time().msecsSinceStartOfDay() / 1000 == time.msecsSinceStartOfDay() / 1000;
}

// The server's own text when it is already canonical: it keeps what a date-time value cannot hold
// (microseconds, times beyond one day or below zero).
QString CanonicalDateTimeText(TUniField& field, TFieldType type) {
    static const QRegularExpression time(QStringLiteral("^-?\\d{2,3}:\\d\\d:\\d\\d(\\.\\d{1,9})?$"));
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{1,9}$"));
    const QString text = field.AsString();
    if (text.isNull()) {
        return text; // NULL
    }
    if (type == ftTime || type == ftTimeStamp) {
        if ((type == ftTime ? time : stamp).match(text).hasMatch()) {
            return text;
        }
    }
    if (type == ftDate || type == ftDateTime) {
        // Formatting every date of every row again costs more than the rest of the value.
        if (field.DateTextIsValue() && text.size() == (type == ftDate ? 10 : 19) &&
            IsValidCanonicalDate(text)) {
            return text;
        }
        const QDateTime value = field.AsDateTime();
        return TextShowsValue(text, type, value) ? text : DateTimeFieldText(type, value);
    }
    return DateTimeFieldText(type, field.AsDateTime());
}
} // namespace

QString TUniDBReader::FilteredValue(int index) {
    return FieldText(index, true);
}

TUniDBReader::TColumnText TUniDBReader::ColumnText(int index) {
    if (index >= static_cast<int>(FColumnTexts.size())) {
        FColumnTexts.resize(index + 1, TColumnText::Unknown);
    }
    TColumnText& kind = FColumnTexts[index];
    if (kind == TColumnText::Unknown) {
        const TFieldType type = Query->Fields(index)->DataType();
        kind = IsDateTimeFieldType(type)               ? TColumnText::Date
               : type == ftBytes || type == ftVarBytes ? TColumnText::Bytes
               : IsLobFieldType(type)                  ? TColumnText::LargeObject
                                                       : TColumnText::AsIs;
    }
    return kind;
}

QString TUniDBReader::FieldText(int index, bool allowUnload) {
    TUniField* field = Query->Fields(index);
    const TColumnText kind = ColumnText(index);
    if (kind == TColumnText::AsIs) {
        return field->AsString(); // a null text for NULL: no separate null check for most values
    }
    if (kind == TColumnText::Date) {
        // CanonicalDateTimeText checks for NULL itself, by its text.
        QString text = ReadSettings::DateTimeAsText() ? CanonicalDateTimeText(*field, field->DataType())
                                                      : field->AsString();
        if (text.isEmpty() && field->IsInvalidDate()) {
            CountNulledDate(index);
        }
        return text;
    }
    if (kind == TColumnText::Bytes) {
        if (field->IsNull()) {
            return {};
        }
        // An empty value is an empty text, never the null text that stands for NULL.
        const QByteArray bytes = field->AsBytes();
        return bytes.isEmpty() ? QStringLiteral("") : QString::fromLatin1(bytes.toHex().toUpper());
    }
    const auto* unload = allowUnload ? dynamic_cast<const TBlobUnloadOptions*>(LobOptions) : nullptr;
    if (unload == nullptr || !unload->ToSeparateFile) {
        return field->AsString();
    }
    if (field->IsNull()) {
        return {};
    }
    return unload->SaveBlobFile(RowIndex, field->FieldName(), field->AsBytes());
}

void TUniDBReader::CountNulledDate(int index) {
    // A zero or partly-zero date (0000-00-00, 2024-00-15) has no value of its own.
    if (index >= static_cast<int>(FNulledDates.size())) {
        FNulledDates.resize(index + 1, 0);
    }
    ++FNulledDates[index];
}

QList<QPair<QString, int>> TUniDBReader::TakeNulledValues() {
    QList<QPair<QString, int>> counts;
    for (size_t i = 0; i < FNulledDates.size(); ++i) {
        if (FNulledDates[i] > 0) {
            counts.append({FieldNames.value(static_cast<qsizetype>(i)), FNulledDates[i]});
        }
    }
    FNulledDates.clear();
    return counts;
}

void TUniDBReader::SetFetchRows(int value) {
    Query->FetchRows = value;
}

int TUniDBReader::GetFetchRows() {
    return Query->FetchRows;
}
