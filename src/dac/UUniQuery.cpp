/*
 * Implements the named parameters, the cursor fields and the query that ties them to a provider
 * statement. TUniParam keeps element 0 as its scalar value; for array binding it can also store
 * text elements packed as UTF-8 in one growing buffer, which it tracks by offset and length.
 * TUniQuery parses the ":name" occurrences with the connection provider's lex rules and creates
 * its provider statement lazily on the connection, where it registers itself. It prepares the
 * statement, executes it, and exposes the open cursor through TUniField objects that read the
 * current row from the statement by column index. Close resets the cursor state, and setting the
 * text closes and unprepares first.
 */
#include "dac/UUniQuery.h"

#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"

#include <QStringEncoder>
#include <algorithm>
#include <climits>

namespace {

bool IsFloatType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftSingle || type == ftExtended || type == ftBCD ||
           type == ftFMTBcd;
}

bool IsTextType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool IsBinaryType(TFieldType type) {
    return type == ftBlob || type == ftOraBlob || type == ftGraphic || type == ftBytes || type == ftVarBytes;
}

bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftOraTimeStamp || type == ftTimeStampOffset;
}

// Skips blanks, comments and opening parentheses and tells whether the statement is a query.
bool IsSelectStatement(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // Opening parentheses are skipped, so "(SELECT ...) UNION ..." counts as a query.
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    const QString word = sql.mid(i, 7).toLower();
    // "with" is accepted so that queries with common table expressions count as queries.
    return word.startsWith(QLatin1String("select")) || word.startsWith(QLatin1String("with"));
}

} // namespace

// ---- TUniParam ----

void TUniParam::SetAsString(const QString& value) {
    // Only element 0 changes; the other array elements are left as they are.
    FValues.front() = value;
    // A memo or blob type already set is kept; any other type becomes ftString.
    if (!IsTextType(DataType) && !IsBinaryType(DataType)) {
        DataType = ftString;
    }
}

void TUniParam::SetAsWideString(const QString& value) {
    FValues.front() = value;
    // ftString is widened to ftWideString, while other text types such as ftMemo or ftFixedChar
    // are kept.
    if (!IsTextType(DataType) || DataType == ftString) {
        DataType = ftWideString;
    }
}

void TUniParam::SetAsInteger(qint64 value) {
    FValues.front() = static_cast<qlonglong>(value);
    // A value like 3000000000 forces ftLargeint even over ftInteger; a value in range keeps any
    // integer type already set.
    if (value < INT_MIN || value > INT_MAX) {
        DataType = ftLargeint;
    } else if (!IsIntegerFieldType(DataType)) {
        DataType = ftInteger;
    }
}

void TUniParam::SetAsFloat(double value) {
    FValues.front() = value;
    if (!IsFloatType(DataType)) {
        DataType = ftFloat;
    }
}

void TUniParam::SetAsBoolean(bool value) {
    FValues.front() = value;
    DataType = ftBoolean;
}

void TUniParam::SetAsDateTime(const QDateTime& value) {
    FValues.front() = value;
    if (!IsDateType(DataType)) {
        DataType = ftDateTime;
    }
}

void TUniParam::SetAsBytes(const QByteArray& value) {
    FValues.front() = value;
    if (!IsBinaryType(DataType)) {
        DataType = ftVarBytes;
    }
}

void TUniParam::LoadFromText(const QString& value, TFieldType lobType) {
    FValues.front() = value;
    // The given type is taken as it is, with no check that it is a text type.
    DataType = lobType;
}

void TUniParam::LoadFromBytes(const QByteArray& value, TFieldType lobType) {
    FValues.front() = value;
    DataType = lobType;
}

void TUniParam::SetValueCount(int count) {
    // Never fewer than one element, so front() always exists.
    FValues.resize(count < 1 ? 1 : count);
    // After a resize the count of text elements is recomputed from the refs that remain.
    if (!FTextRefs.empty()) {
        FTextRefs.resize(FValues.size());
        FTextItems = 0;
        for (const TTextRef& ref : FTextRefs) {
            FTextItems += ref.Start >= 0 ? 1 : 0;
        }
    }
}

void TUniParam::Clear() {
    // The element count and the byte buffer's room are kept for the next batch.
    FValues.assign(FValues.size(), QVariant());
    FTextRefs.assign(FTextRefs.size(), TTextRef{});
    FTextItems = 0;
    FTextUsed = 0;
}

void TUniParam::ClearItems(int first, int end) {
    for (int i = first; i < end; ++i) {
        DropTextItem(i);
        if (FValues[i].isValid()) { // most elements of a text column hold none
            FValues[i] = QVariant();
        }
    }
}

void TUniParam::SetItemText(int index, QStringView text) {
    // A text element replaces any value element at that index.
    if (FValues[index].isValid()) {
        FValues[index] = QVariant();
    }
    // Refs are allocated lazily, on the first text element set.
    if (FTextRefs.size() != FValues.size()) {
        FTextRefs.resize(FValues.size());
    }
    TTextRef& ref = FTextRefs[static_cast<size_t>(index)];
    // Only a new text element raises the count. Setting an existing one again writes fresh bytes,
    // and its old bytes stay unused in the buffer.
    if (ref.Start < 0) {
        ++FTextItems;
    }
    // Room for the worst case is reserved before writing: "ab€" has 3 units, so 9 bytes are
    // reserved, while it encodes to 5.
    const qsizetype need = FTextUsed + text.size() * 3; // UTF-8 takes at most 3 bytes per UTF-16 unit
    if (static_cast<qsizetype>(FTextBytes.size()) < need) {
        // Growth at least doubles the buffer, so a run of appends grows it in amortised steps.
        FTextBytes.resize(static_cast<size_t>(std::max(need, static_cast<qsizetype>(FTextBytes.size()) * 2)));
    }
    char* start = FTextBytes.data() + FTextUsed;
    qsizetype size = 0;
    while (size < text.size() && text[size].unicode() < 0x80) { // ASCII is its own UTF-8
        start[size] = static_cast<char>(text[size].unicode());
        ++size;
    }
    if (size < text.size()) {
        // The encoder is stateless, so a broken surrogate at one item's end does not carry into
        // the next item. It is thread_local, so threads do not share its state.
        static thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        // appendToBuffer returns the end pointer, so size becomes the total byte count, including
        // the ASCII prefix.
        size = encoder.appendToBuffer(start + size, text.mid(size)) - start;
    }
    ref = {FTextUsed, size};
    FTextUsed += size;
}

QString TUniParam::TextItemString(int index) const {
    const QByteArrayView bytes = TextItem(index);
    return bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes); // empty, not null
}

void TUniParam::DropTextRef(TTextRef& ref) {
    ref = {};
    // Callers pass only refs of text elements. Once the last one is dropped, writing restarts at
    // offset 0.
    if (--FTextItems == 0) {
        FTextUsed = 0; // the room is reused by the next batch
    }
}

// ---- TUniField ----

const QString& TUniField::FieldName() const {
    // Reads the definition through the query's current statement, so a field is valid only while
    // that statement lives.
    return FQuery->FieldDef(FIndex).Name;
}

TFieldType TUniField::DataType() const {
    return FQuery->FieldDef(FIndex).DataType;
}

int TUniField::Size() const {
    return FQuery->FieldDef(FIndex).Size;
}

int TUniField::Precision() const {
    return FQuery->FieldDef(FIndex).Precision;
}

int TUniField::Scale() const {
    return FQuery->FieldDef(FIndex).Scale;
}

bool TUniField::IsNull() const {
    return FQuery->Statement()->IsNull(FIndex);
}

bool TUniField::IsInvalidDate() const {
    return FQuery->Statement()->IsInvalidDate(FIndex);
}

QString TUniField::AsString() const {
    QString text = FQuery->Statement()->AsString(FIndex); // null for NULL
    // The null text of a NULL is returned unchanged, because isEmpty is true for it.
    if (!FQuery->Options.TrimFixedChar || text.isEmpty()) {
        return text;
    }
    const TFieldType type = DataType();
    // For example, "ab   " becomes "ab"; other types keep their trailing blanks.
    if (type == ftFixedChar || type == ftFixedWideChar) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ') {
            --end;
        }
        text.truncate(end);
    }
    return text;
}

QByteArray TUniField::AsBytes() const {
    return IsNull() ? QByteArray() : FQuery->Statement()->AsBytes(FIndex);
}

QDateTime TUniField::AsDateTime() const {
    return IsNull() ? QDateTime() : FQuery->Statement()->AsDateTime(FIndex);
}

bool TUniField::DateTextIsValue() const {
    return FQuery->Statement()->DateTextIsValue();
}

qint64 TUniField::AsInteger() const {
    if (IsNull()) {
        return 0;
    }
    const QString text = AsString().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (ok) {
        return value;
    }
    // Falls back to a floating value truncated toward zero: "12.9" gives 12 and "1e3" gives 1000.
    const double real = text.toDouble(&ok);
    // The bounds keep the conversion within the qint64 range of about ±9.22e18.
    if (ok && real >= -9.2e18 && real <= 9.2e18) {
        return static_cast<qint64>(real);
    }
    throw EUniError(0, QStringLiteral("Field '%1': '%2' is not an integer value").arg(FieldName(), text));
}

double TUniField::AsFloat() const {
    if (IsNull()) {
        return 0;
    }
    const QString text = AsString().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) {
        throw EUniError(
            0, QStringLiteral("Field '%1': '%2' is not a floating point value").arg(FieldName(), text));
    }
    return value;
}

// ---- TUniQuery ----

TUniQuery::TUniQuery(TComponent* owner) : TComponent(owner) {}

TUniQuery::~TUniQuery() {
    // Releasing detaches the query from its connection before it goes.
    ReleaseStatement();
}

void TUniQuery::SetSQL(const QString& sql) {
    // The cursor and the preparation belong to the old text, so both end before the text changes.
    Close();
    UnPrepare();
    FSQL = sql;
    // EnsureStatement checks these rules again, in case the connection changes later.
    FLexRules = Connection != nullptr ? UniProviderLexRules(Connection->ProviderName) : TSqlLexRules{};
    if (ParamCheck) {
        RebuildParams();
    } else {
        // With ParamCheck off there are no occurrences, so providers receive the text with nothing
        // to bind.
        FOccurrences.clear();
        FParams.clear();
    }
}

// Builds one parameter per distinct name, compared without case, in order of first occurrence. A
// parameter of the same name is moved over from the old list with its type and value; the others
// are dropped.
void TUniQuery::RebuildParams() {
    FOccurrences = ParseSqlParams(FSQL, FLexRules);
    std::vector<std::unique_ptr<TUniParam>> old = std::move(FParams);
    FParams.clear();
    for (const TParamOccurrence& occurrence : FOccurrences) {
        if (FindParam(occurrence.Name) != nullptr) {
            continue;
        }
        // Entries already moved out are null, hence the p check.
        auto kept = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<TUniParam>& p) {
            return p && p->Name.compare(occurrence.Name, Qt::CaseInsensitive) == 0;
        });
        FParams.push_back(kept != old.end() ? std::move(*kept)
                                            : std::make_unique<TUniParam>(occurrence.Name));
    }
}

TUniParam* TUniQuery::FindParam(const QString& name) const {
    for (const auto& param : FParams) {
        if (param->Name.compare(name, Qt::CaseInsensitive) == 0) {
            return param.get();
        }
    }
    return nullptr;
}

TUniParam* TUniQuery::ParamByName(const QString& name) const {
    TUniParam* param = FindParam(name);
    if (param == nullptr) {
        throw EUniError(0, QStringLiteral("Parameter '%1' not found").arg(name));
    }
    return param;
}

std::vector<TUniParam*> TUniQuery::ParamList() const {
    std::vector<TUniParam*> list;
    list.reserve(FParams.size());
    for (const auto& param : FParams) {
        list.push_back(param.get());
    }
    return list;
}

void TUniQuery::EnsureStatement() {
    if (Connection == nullptr) {
        throw EUniError(0, QStringLiteral("Connection is not set"));
    }
    IProviderConnection* native = Connection->Native();
    const TSqlLexRules rules = UniProviderLexRules(Connection->ProviderName);
    // The rules are compared flag by flag. If the connection's provider scans differently from the
    // rules used at SetSQL, the text is parsed again and a new Prepare is forced.
    if (rules.BackslashEscapes != FLexRules.BackslashEscapes ||
        rules.DoubleQuotedStrings != FLexRules.DoubleQuotedStrings ||
        rules.BacktickIdentifiers != FLexRules.BacktickIdentifiers ||
        rules.HashComments != FLexRules.HashComments) {
        FLexRules = rules;
        RebuildParams();
        FPrepared = false;
    }
    // A statement is reused only on the same connection; a statement from another connection is
    // released first, which detaches it there.
    if (FStatement && FStatementConnection == Connection) {
        return;
    }
    ReleaseStatement();
    FStatement = native->CreateStatement();
    FStatementConnection = Connection;
    // Attaching lets the connection release this statement before it closes.
    Connection->AttachQuery(this);
}

void TUniQuery::ReleaseStatement() {
    FFields.clear();
    FActive = false;
    FEof = true;
    FPrepared = false;
    if (FStatement) {
        // A failing CloseCursor must not stop the reset and the detach below.
        try {
            FStatement->CloseCursor();
        } catch (const std::exception&) {
            // the connection is going anyway
        }
        FStatement.reset();
    }
    if (FStatementConnection != nullptr) {
        FStatementConnection->DetachQuery(this);
        FStatementConnection = nullptr;
    }
}

void TUniQuery::Prepare() {
    Close();
    EnsureStatement();
    FStatement->Prepare(FSQL, FOccurrences);
    FPrepared = true;
}

void TUniQuery::UnPrepare() {
    Close();
    if (FStatement && FPrepared) {
        FStatement->Unprepare();
    }
    FPrepared = false;
}

void TUniQuery::Execute(int iterations, int offset) {
    Close();
    EnsureStatement();
    // Read again on each Execute; the option is off unless SpecificOptions says otherwise.
    FStatement->SetFetchAll(TextToBool(SpecificOptions.Values(QStringLiteral("FetchAll")), false));
    if (!FPrepared) {
        FStatement->Prepare(FSQL, FOccurrences);
    }
    // The count runs only for a single-iteration query, before the main cursor opens.
    if (Options.QueryRecCount && iterations <= 1 && IsSelectStatement(FSQL)) {
        CountRecords();
    }
    try {
        FStatement->Execute(ParamList(), iterations, offset, FetchRows);
    } catch (...) {
        ClearExecutedItems(iterations, offset);
        throw;
    }
    ClearExecutedItems(iterations, offset);
    // A statement without result columns leaves the query inactive, with no cursor.
    if (FStatement->Fields().empty()) {
        return;
    }
    BuildFields();
    FActive = true;
    // The first row is fetched at once, so FFetched starts at 1, or at 0 for an empty result.
    FEof = !FStatement->Fetch();
    FFetched = FEof ? 0 : 1;
}

void TUniQuery::ClearExecutedItems(int iterations, int offset) {
    for (const auto& param : FParams) {
        if (param->ValueCount() <= 1) {
            continue;
        }
        // Only array parameters are cleared, within their element range. With 10 elements, offset
        // 8 and 5 iterations, elements 8 and 9 are cleared; an iterations value of 0 counts as 1.
        param->ClearItems(std::max(offset, 0),
                          std::min(param->ValueCount(), offset + std::max(iterations, 1)));
    }
}

// Counts in a statement of its own, before the rows of the query itself start to stream.
void TUniQuery::CountRecords() {
    QString inner = FSQL;
    // "SELECT 1;\n" becomes "SELECT 1", so the wrapped text stays valid.
    while (!inner.isEmpty() && (inner.back().isSpace() || inner.back() == u';')) {
        inner.chop(1);
    }
    const QString prefix = QStringLiteral("SELECT COUNT(*) FROM (\n");
    std::vector<TParamOccurrence> occurrences = FOccurrences;
    // Only the end of the text was cut, so shifting each occurrence by the prefix length keeps it
    // on its ":name".
    for (TParamOccurrence& occurrence : occurrences) {
        occurrence.Position += static_cast<int>(prefix.size());
    }
    try {
        std::unique_ptr<IProviderStatement> counter = Connection->Native()->CreateStatement();
        counter->Prepare(prefix + inner + QStringLiteral("\n) t"), occurrences);
        counter->Execute(ParamList(), 1, 0, 1);
        FRecordCount = counter->Fetch() ? counter->AsString(0).toLongLong() : 0;
        counter->CloseCursor();
    } catch (const EUniError& e) {
        FCountFailed = true;
        FCountErrorCode = e.ErrorCode();
        FCountError = e.Message();
    }
}

void TUniQuery::Open() {
    Execute();
    if (!FActive) {
        throw EUniError(0, QStringLiteral("The statement returned no result set"));
    }
}

// The statement is prepared and marked prepared even when the provider cannot describe it; on
// success the fields exist while the query stays inactive.
bool TUniQuery::Describe() {
    Close();
    EnsureStatement();
    FStatement->Prepare(FSQL, FOccurrences);
    FPrepared = true;
    if (!FStatement->DescribeOnly()) {
        return false;
    }
    BuildFields();
    return true;
}

void TUniQuery::Close() {
    if (FStatement) {
        FStatement->CloseCursor();
    }
    FFields.clear();
    FActive = false;
    FEof = true;
    FFetched = 0;
    // A count from an earlier run is not reported again.
    FRecordCount = -1;
    FCountFailed = false;
}

void TUniQuery::Next() {
    // Does nothing when closed or at the end.
    if (!FActive || FEof) {
        return;
    }
    if (FStatement->Fetch()) {
        ++FFetched;
    } else {
        FEof = true;
    }
}

qint64 TUniQuery::RowsAffected() const {
    return FStatement ? FStatement->RowsAffected() : 0;
}

std::vector<std::pair<int, QString>> TUniQuery::RowErrors() const {
    return FStatement ? FStatement->RowErrors() : std::vector<std::pair<int, QString>>{};
}

int TUniQuery::RecordCount() {
    if (FCountFailed) {
        // The stored error is raised on every call until the next Close.
        throw EUniError(FCountErrorCode, FCountError);
    }
    if (Options.QueryRecCount && FRecordCount >= 0) {
        // A count beyond the int range gives -1.
        return FRecordCount > INT_MAX ? -1 : static_cast<int>(FRecordCount);
    }
    // Otherwise this is the number of rows fetched so far, not the total.
    return FFetched;
}

void TUniQuery::BuildFields() {
    FFields.clear();
    const int count = static_cast<int>(FStatement->Fields().size());
    FFields.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each field holds only its column index into the statement's field list.
        FFields.push_back(std::make_unique<TUniField>(this, i));
    }
}

int TUniQuery::FieldCount() const {
    return static_cast<int>(FFields.size());
}

TUniField* TUniQuery::Fields(int index) {
    // The index must be within FieldCount.
    return FFields[index].get();
}

TUniField* TUniQuery::FindField(const QString& name) {
    for (const auto& field : FFields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

TUniField* TUniQuery::FieldByName(const QString& name) {
    TUniField* field = FindField(name);
    if (field == nullptr) {
        throw EUniError(0, QStringLiteral("Field '%1' not found").arg(name));
    }
    return field;
}

const TFieldDef& TUniQuery::FieldDef(int index) const {
    // This requires a statement and an index within its field list.
    return FStatement->Fields()[index];
}
