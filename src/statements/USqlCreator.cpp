/*
 * Turns a table structure's fields into the statements that write rows into a target table, and
 * turns single row values into literal SQL for script output. SetTableStruct must come first,
 * since it creates the dialect helper that every other method calls. Prepare then derives the
 * parameter names, field classes and the value expression of each field, which the Get*Sql methods
 * assemble. For scripts, ValueLiteral picks a literal kind per field (cached in FLiteralKinds) and
 * yields both the text to replace (the target) and its literal; GetValueSql replaces it in one
 * statement, while TSqlRowTemplate finds each target's positions once and fills a whole row in a
 * single copy. Replacement skips quoted runs, so a target inside a literal or quoted name that is
 * already written is never touched.
 */
#include "statements/USqlCreator.h"

#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/URttiUtil.h"
#include "format/UCanonicalDateText.h"
#include "format/UDateFormatParser.h"
#include "model/UDBHelper.h"
#include "model/UFieldTypeUtil.h"
#include "model/UNationalColumns.h"
#include "model/UTableStruct.h"

#include <QRegularExpression>
#include <algorithm>
#include <cctype>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// The literal for an absent value; callers compare the size first and then the text.
const QString kNull = QStringLiteral("null");

// Characters that can continue a name; used to tell a whole match of a target from the start of a
// longer name.
bool IsIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Index just past the quoted run that starts at i (a string literal or a quoted identifier).
int SkipQuoted(const QString& text, int i, bool backslashEscapes) {
    // The opening character decides the closing one; the same character doubled stands for itself,
    // as in 'it''s'.
    const QChar quote = text.at(i);
    ++i;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // Only in single-quoted literals, and only for dialects that escape with a backslash, a
        // backslash and the next character are skipped together, so \' does not close the literal.
        if (quote == QLatin1Char('\'') && backslashEscapes && c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated run reaches the end of the text, so everything after its opening quote
    // counts as quoted.
    return i;
}

// Where target stands outside literals and quoted names and is not the start of a longer name, so
// that neither a value already written nor a parameter such as :p_a_0_001 is taken for :p_a_0.
QList<int> FindOutsideLiterals(const QString& text, const QString& target, bool backslashEscapes) {
    QList<int> positions;
    if (target.isEmpty()) {
        return positions;
    }
    // The following character matters only when the target ends in a name character; a target
    // ending in ")" or a quote matches wherever it stands.
    const bool identifierEnd = IsIdentifierChar(target.back());
    const QChar first = target.front();
    const QStringView view(text);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // A quoted run is skipped as a whole, so a target inside a literal or a quoted name is
        // never found.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = SkipQuoted(text, i, backslashEscapes);
            continue;
        }
        // Example: in ":p_a_0_001,:p_a_0" the target ":p_a_0" does not match at 0, because "_"
        // follows it, but it does match at 11.
        const int after = i + static_cast<int>(target.size());
        if (c == first && view.mid(i).startsWith(target) &&
            !(identifierEnd && after < text.size() && IsIdentifierChar(text.at(after)))) {
            positions.append(i);
            // The search resumes past the match, so matches never overlap.
            i = after;
            continue;
        }
        ++i;
    }
    return positions;
}

QString ReplaceOutsideLiterals(const QString& text, const QString& target, const QString& replacement,
                               bool backslashEscapes) {
    const QList<int> positions = FindOutsideLiterals(text, target, backslashEscapes);
    if (positions.isEmpty()) {
        return text;
    }
    const QStringView view(text);
    QString out;
    // The reserved size is an upper bound, since the target's own length is not subtracted.
    out.reserve(text.size() + positions.size() * replacement.size());
    int copied = 0;
    for (const int at : positions) {
        out += view.mid(copied, at - copied);
        out += replacement;
        copied = at + static_cast<int>(target.size());
    }
    out += view.mid(copied);
    return out;
}

// text equals ascii (of the same size) when ASCII letters are compared without case; no other
// character folds to an ASCII letter of those texts.
bool SameAsciiTextIgnoringCase(QStringView text, const QString& ascii) {
    // Only A-Z are folded; any other character must be equal as it is. The caller has already
    // checked that both texts have the same size, because ascii[i] is read for every i of text.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (lower(text[i].unicode()) != lower(ascii[i].unicode())) {
            return false;
        }
    }
    return true;
}

// Characters that cannot stand in a parameter name: anything but ASCII letters, digits and "_" could
// end the name early in the statement (";", ",", "=", ...) or be refused as a bind name by a client.
// "/" is cut at afterwards.
bool IsReplacedInParamName(QChar c) {
    // "/" is kept here so that MakeParamName can cut the name at its first "/".
    const char16_t u = c.unicode();
    const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'_' || u == u'/';
    return !plain;
}

// Drops a quote that stands directly before an ampersand: "a'&b" becomes "a&b".
QString RemoveAmpersandQuote(QString text) {
    // A character search first: the text search builds a matcher for every value of every row.
    if (!text.contains(QLatin1Char('&'))) {
        return text;
    }
    return text.replace(QStringLiteral("'&"), QStringLiteral("&"));
}

// CR and LF each become one blank, so a CRLF becomes two blanks.
QString LineBreaksToBlanks(QString text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; })) {
        return text; // one look at each character instead of two replace passes
    }
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

TSqlCreator::TSqlCreator() = default;

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* tableStruct) {
    // The previous structure's literal kinds are dropped, because they were derived from that
    // structure's fields and helper.
    FTableStruct = tableStruct;
    FLiteralKinds.clear();
    FHelper = TRttiUtil::CreateObjectAs<TDBHelper>(
        ComposeClassName(tableStruct->DBType(), QStringLiteral("DBHelper")));
    // A dialect whose EscapeString changes a lone backslash is taken to escape with backslashes;
    // this decides how SkipQuoted reads literals during replacement.
    FBackslashEscapes = FHelper->EscapeString(QStringLiteral("\\")) != QLatin1String("\\");
}

// Only the names whose type is numeric are kept; ClassifyFields uses them in place of the
// structure's NumericFields, and only when the structure has no field types.
void TSqlCreator::SetNumericFields(const TFieldTypeMap& typeMap) {
    FNumericFieldsFromTypes.clear();
    for (const QString& name : typeMap.Names()) {
        if (IsNumericFieldType(typeMap.Type(name))) {
            FNumericFieldsFromTypes.append(name);
        }
    }
}

// Reading the sample can change DateFormats, so the set of date fields is rebuilt and both
// per-field caches are dropped.
void TSqlCreator::ReadSourceSample(const TSampleRows& rows) {
    FTableStruct->ReadSourceSampleForToFile(rows);
    FDateFields.clear();
    for (int k = 0; k < FTableStruct->DateFormats.Count(); ++k) {
        FDateFields.insert(FTableStruct->DateFormats.Names(k).toLower());
    }
    FDateFormatCache.clear();
    FLiteralKinds.clear();
}

// The order matters: BuildValueExpressions reads the parameter names and the field classes made
// before it. Number formats go back to undefined, so each field learns its format again from its
// first value.
void TSqlCreator::Prepare() {
    FTableStruct->DateFormatParser()->Reset();
    FDateFormatCache.clear();
    MakeParamNames();
    ClassifyFields();
    FNumberFormats.assign(FTableStruct->FieldNames.Count(), nfUndefined);
    BuildValueExpressions();
}

// Example: "Order No/2" plus a line break gives "Order_No/2", is cut to "Order_No", becomes
// "p_Order_No" and returns "p_Order_No_0". The cut at 28 plus "_0" keeps a name at 30 characters
// at most.
QString TSqlCreator::MakeParamName(const QString& fieldName) {
    QString name;
    name.reserve(fieldName.size());
    for (const QChar c : fieldName) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            continue;
        }
        name += IsReplacedInParamName(c) ? QLatin1Char('_') : c;
    }
    if (name.contains(QLatin1Char('/'))) {
        name = name.left(name.indexOf(QLatin1Char('/')));
    }
    name = (QStringLiteral("p_") + name).left(28);
    return name + QStringLiteral("_0");
}

// A name no longer than keep simply gets "_001" appended: "p_a_0" becomes "p_a_0_001". Only when
// the name runs past keep and its tail is "_" plus digits is that number increased: a 30-character
// name ending in "_001" gives its first 26 characters plus "_002".
QString TSqlCreator::NextUniqueName(const QString& name, int maxLength, int suffixLength) {
    const int keep = maxLength - suffixLength;
    int counter = 1;
    if (name.size() > keep) {
        const QString rest = name.mid(keep);
        static const QRegularExpression numbered(QStringLiteral(R"(^_(\d+)$)"));
        const QRegularExpressionMatch m = numbered.match(rest);
        if (m.hasMatch()) {
            counter = m.captured(1).toInt() + 1;
        }
    }
    return name.left(keep) + QStringLiteral("_%1").arg(counter, 3, 10, QLatin1Char('0'));
}

void TSqlCreator::MakeParamNames() {
    FParamNames.clear();
    // Example: the fields "A" and "a" give "p_A_0" and "p_a_0_001".
    QSet<QString> taken; // parameters are looked up without regard to case
    for (const QString& field : FTableStruct->FieldNames.Items()) {
        QString name = MakeParamName(field);
        while (taken.contains(name.toLower())) {
            name = NextUniqueName(name, 30, 4);
        }
        taken.insert(name.toLower());
        FParamNames.append(name);
    }
    FPlainExpressions.clear();
    for (const QString& name : FParamNames) {
        FPlainExpressions.append(QLatin1Char(':') + name);
    }
}

// Without field types, dates come from the DateFormats names, and numbers come from the type map's
// names or else the structure's NumericFields; LOB fields then stay empty. With types, each field
// lands in at most one set, checked in the order date, number, LOB.
void TSqlCreator::ClassifyFields() {
    FLiteralKinds.clear();
    FDateFields.clear();
    FNumericFields.clear();
    FLobFields.clear();
    FHasBinaryLob = false;
    const TTableStruct& s = *FTableStruct;
    if (s.FieldTypes.IsEmpty()) {
        for (int k = 0; k < s.DateFormats.Count(); ++k) {
            FDateFields.insert(s.DateFormats.Names(k).toLower());
        }
        const QStringList& numeric =
            FNumericFieldsFromTypes.isEmpty() ? s.NumericFields.Items() : FNumericFieldsFromTypes;
        for (const QString& field : numeric) {
            FNumericFields.insert(field.toLower());
        }
        return;
    }
    for (const QString& field : s.FieldNames.Items()) {
        const TFieldType type = s.FieldTypes.Type(field);
        if (IsDateTimeFieldType(type)) {
            FDateFields.insert(field.toLower());
        } else if (IsNumberClass(ValueClassOf(type))) {
            FNumericFields.insert(field.toLower());
        } else if (IsLobFieldType(type)) {
            FLobFields.insert(field.toLower());
            // Set once any LOB field has a blob type.
            FHasBinaryLob = FHasBinaryLob || IsBlobFieldType(type);
        }
    }
}

// at() requires MakeParamNames to have run for the current fields.
QString TSqlCreator::PlainExpression(int index) const {
    return FPlainExpressions.at(index);
}

// Date fields always go through DateValueExpression. LOB and other fields take the helper's typed
// parameter expression only when the field has a database type name, and otherwise the plain ":" +
// parameter.
void TSqlCreator::BuildValueExpressions() {
    FValueExpressions.clear();
    for (int i = 0; i < FTableStruct->FieldNames.Count(); ++i) {
        const QString& field = FTableStruct->FieldNames[i];
        const bool hasDBType = !FTableStruct->FieldDBTypes.Values(field).isEmpty();
        if (IsLobField(field)) {
            FValueExpressions.append(hasDBType
                                         ? FHelper->GetLobParamExpression(FParamNames.at(i), GetFieldType(i))
                                         : PlainExpression(i));
        } else if (IsDateField(field)) {
            FValueExpressions.append(DateValueExpression(i));
        } else {
            FValueExpressions.append(hasDBType
                                         ? FHelper->GetParamExpression(FParamNames.at(i), GetFieldType(i))
                                         : PlainExpression(i));
        }
    }
}

QString TSqlCreator::DateValueExpression(int index) const {
    if (!FHelper->HasStringToDateFunction()) {
        return PlainExpression(index);
    }
    const QString& field = FTableStruct->FieldNames[index];
    // Without field types, a date is treated as date-time.
    const TFieldType type = FTableStruct->FieldTypes.IsEmpty() ? ftDateTime : GetFieldType(index);
    const QString format =
        FTableStruct->DateFormatParser()->GetSqlExpression(FTableStruct->DateFormats.Values(field), type);
    const QString trimmed = format.trimmed();
    // An empty or "auto detect" format leaves the value to be read as bound.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("auto detect"), Qt::CaseInsensitive) == 0) {
        return PlainExpression(index);
    }
    // A format that contains "ParamName" is a whole expression template; its first "ParamName" (9
    // characters) becomes the parameter.
    if (format.contains(QLatin1String("ParamName"))) {
        QString expression = format;
        return expression.replace(expression.indexOf(QLatin1String("ParamName")), 9, PlainExpression(index));
    }
    return StringToDateExpression(index, format, type);
}

// PlainDateMask rebuilds this exact text to compare with the stored expression, so both must build
// it the same way.
QString TSqlCreator::StringToDateExpression(int index, const QString& format, TFieldType type) const {
    // The format comes from settings: escaped so that it stays one literal.
    return FHelper->GetStringToDateFunction(type) + QStringLiteral("(") + PlainExpression(index) +
           QStringLiteral(",'") + FHelper->EscapeString(format) + QStringLiteral("')");
}

QString TSqlCreator::GetInsertHead() const {
    // The field list is quoted and joined by the helper; the values follow on the next line after
    // a CRLF.
    return QStringLiteral("insert into ") + GetTableName() + QStringLiteral(" (") +
           FHelper->JoinQuotedNames(FTableStruct->FieldNames.Items()) + QStringLiteral(") ") + kCRLF +
           QStringLiteral("  values");
}

QString TSqlCreator::InsertSql(const QStringList& values) const {
    return GetInsertHead() + QStringLiteral(" (") + values.join(QLatin1Char(',')) + QStringLiteral(") ");
}

QString TSqlCreator::GetInsertSql() const {
    return InsertSql(FValueExpressions);
}

// The parameters are the raw field names, not the sanitised parameter names. Prepare still runs,
// so the state that later calls read stays current.
QString TSqlCreator::GetInsertSqlByFieldNames() {
    Prepare();
    QStringList values;
    for (const QString& field : FTableStruct->FieldNames.Items()) {
        values.append(QLatin1Char(':') + field);
    }
    return InsertSql(values);
}

// The comparison ignores case but returns the field's own spelling, which the exact comparison in
// GetUpdateSql and the helper's exact lookup need. Among case variants the first one wins.
QString TSqlCreator::KeyField() const {
    for (const QString& field : FTableStruct->FieldNames.Items()) {
        if (field.compare(FTableStruct->UpdateKey, Qt::CaseInsensitive) == 0) {
            return field;
        }
    }
    return QString();
}

QString TSqlCreator::CheckedKeyField() const {
    const QString key = KeyField();
    if (key.isEmpty()) {
        throw Exception(QStringLiteral("The update key '") + FTableStruct->UpdateKey +
                        QStringLiteral("' is not one of the fields of ") + GetTableName());
    }
    return key;
}

// The key's assignment becomes the where clause and every other field goes into the set list, e.g.
// "update T set name=:p_name_0", then CRLF, then "where id=:p_id_0 ". Names are quoted by the
// helper.
QString TSqlCreator::GetUpdateSql() const {
    const QString key = CheckedKeyField();
    QStringList assignments;
    QString where;
    for (int i = 0; i < FTableStruct->FieldNames.Count(); ++i) {
        const QString& field = FTableStruct->FieldNames[i];
        const QString assignment = FHelper->QuoteName(field) + QLatin1Char('=') + FValueExpressions.value(i);
        if (field == key) {
            where = QStringLiteral("where ") + assignment + QLatin1Char(' ');
        } else {
            assignments.append(assignment);
        }
    }
    return QStringLiteral("update ") + GetTableName() + QStringLiteral(" set ") +
           assignments.join(QLatin1Char(',')) + kCRLF + where;
}

QString TSqlCreator::GetUpsertSql() const {
    // The helper looks the key up in the field list by its exact spelling; a key that is not a field
    // would match rows on nothing.
    return FHelper->GetUpsertSql(FTableStruct->SchemaName, FTableStruct->TableName, FValueExpressions,
                                 FTableStruct->FieldNames.Items(), CheckedKeyField());
}

QString TSqlCreator::GetWriteSql() {
    Prepare();
    // Compared lower-cased; any other load type, including an empty one, gives an insert.
    const QString loadType = FTableStruct->LoadType.toLower();
    if (loadType == QLatin1String("update")) {
        return GetUpdateSql();
    }
    if (loadType == QLatin1String("upsert")) {
        return GetUpsertSql();
    }
    return GetInsertSql();
}

QString TSqlCreator::GetTruncateSql() const {
    return QStringLiteral("truncate table ") + GetTableName();
}

QString TSqlCreator::GetDeleteSql() const {
    return QStringLiteral("delete from ") + GetTableName();
}

QString TSqlCreator::GetTableName() const {
    return FHelper->GetQualifiedName(FTableStruct->SchemaName, FTableStruct->TableName);
}

TFieldType TSqlCreator::GetFieldType(int index) const {
    return FTableStruct->FieldTypes.Type(FTableStruct->FieldNames[index]);
}

QString TSqlCreator::GetFieldTypeName(int index) const {
    return FTableStruct->FieldDBTypes.Values(FTableStruct->FieldNames[index]);
}

bool TSqlCreator::HasFieldDBType(const QString& dbType) const {
    for (int k = 0; k < FTableStruct->FieldDBTypes.Count(); ++k) {
        // An exact, case-sensitive comparison with each field's database type text.
        if (FTableStruct->FieldDBTypes.ValueFromIndex(k) == dbType) {
            return true;
        }
    }
    return false;
}

void TSqlCreator::ClearDateFormats() {
    FTableStruct->DateFormats.Clear();
    // The cache is cleared together with DateFormats; otherwise it would keep serving the old
    // formats.
    FDateFormatCache.clear();
}

bool TSqlCreator::IsNullValue(const QString& field, const QString& value) const {
    if (FTableStruct->NullValues.IsEmpty()) {
        return false; // the usual case, asked for every value of every row
    }
    // Only the first entry for the field counts, and its value is compared without case.
    const int k = FTableStruct->NullValues.IndexOfName(field);
    return k >= 0 && FTableStruct->NullValues.ValueFromIndex(k).compare(value, Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::IsEmptyDate(QStringView value) {
    static const QStringList empty = {QStringLiteral("-"),
                                      QStringLiteral("--"),
                                      QStringLiteral("null"),
                                      QStringLiteral("N/A"),
                                      QStringLiteral("1899-12-31"),
                                      QStringLiteral("1899-12-31 00:00:00"),
                                      QStringLiteral("1900-01-01"),
                                      QStringLiteral("1900-01-01 00:00:00"),
                                      QStringLiteral("0000-00-00 00:00:00.0"),
                                      QStringLiteral("00-00-0000"),
                                      QStringLiteral("0/0/0 0:0:0.0")};
    // The value is trimmed, so a blank text counts as empty as well.
    const QStringView text = value.trimmed();
    // Sizes first, then ASCII without case (all the texts above are ASCII): every date of every row
    // passes here.
    return text.isEmpty() || std::any_of(empty.cbegin(), empty.cend(), [text](const QString& e) {
               return e.size() == text.size() && SameAsciiTextIgnoringCase(text, e);
           });
}

// Caches by the exact field name; an empty format is cached as well.
QString TSqlCreator::DateFormatOf(const QString& field) {
    const auto it = FDateFormatCache.constFind(field);
    if (it != FDateFormatCache.constEnd()) {
        return *it;
    }
    const QString format = FTableStruct->DateFormats.Values(field);
    FDateFormatCache.insert(field, format);
    return format;
}

QString TSqlCreator::ParseNumber(int index, const QString& text, const QString& target) {
    // Called before Prepare, the list may be short, so it grows with undefined formats.
    if (static_cast<size_t>(index) >= FNumberFormats.size()) {
        FNumberFormats.resize(std::max(FTableStruct->FieldNames.Count(), index + 1),
                              nfUndefined); // before Prepare
    }
    TNumberFormat& format = FNumberFormats[index];
    if (format == nfUndefined) {
        // The first value fixes the field's format until the next Prepare; later values are
        // normalised with it even if they would be detected differently.
        format = FNumberParser.Detect(text);
        TLog::GetGlobalLogger()->Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") +
                                       FTableStruct->FieldNames[index] + QStringLiteral(" => ") +
                                       NumberFormatName(format));
    }
    return FNumberParser.Normalize(text, format, target);
}

QDateTime TSqlCreator::ParseDate(int index, const QString& text) {
    const QString& field = FTableStruct->FieldNames[index];
    QString format = DateFormatOf(field);
    if (format.isEmpty()) {
        // The mask detected from this first value is written back to DateFormats and the cache, so
        // later values of the field use it.
        format = FTableStruct->DateFormatParser()->DetectMask(text);
        FTableStruct->DateFormats.SetValues(field, format);
        FDateFormatCache.insert(field, format);
    }
    return FTableStruct->DateFormatParser()->ParseDateTime(text, format);
}

QString TSqlCreator::FormatDate(const QString& field, const QString& value) {
    return FTableStruct->DateFormatParser()->ConvertValue(value, DateFormatOf(field));
}

QString TSqlCreator::TextLiteral(const QString& value) const {
    return FHelper->ScriptTextLiteral(value);
}

QString TSqlCreator::DateLiteral(int index, const QString& value, QString& target) {
    // Cleaned first: a quote before "&" is dropped and line breaks become blanks.
    QString v = LineBreaksToBlanks(RemoveAmpersandQuote(value));
    if (IsEmptyDate(QStringView(v).trimmed())) {
        // The target widens to the field's whole value expression, so null replaces e.g. a
        // function call around the parameter instead of landing inside it.
        target = FValueExpressions.value(index);
        return kNull;
    }
    if (TDateFormatParser::HasNoLayout(DateFormatOf(FTableStruct->FieldNames[index]))) {
        // A time alone on the day the bound path gives it, not on a day the server picks.
        v = FTableStruct->DateFormatParser()->WithDayForTime(v);
    }
    const QStringView r = QStringView(v).trimmed();
    // The server's clock in any case, e.g. "SYSDATE"; lowered only when the size fits.
    const QString now = FHelper->GetCurrentDateTimeSql();
    // The value's lower-cased text is compared with the helper's text exactly as the helper gives
    // it.
    if (!now.isEmpty() && r.size() == now.size() && r.toString().toLower() == now) {
        target = FValueExpressions.value(index);
        return now;
    }
    const QLatin1StringView plain = LiteralOf(index).PlainDateMask;
    // A valid text already in the column's plain layout is written as plain text, which replaces
    // the whole conversion expression.
    if (!plain.isEmpty() && CanonicalDateMask(v) == plain && IsValidCanonicalDate(v)) {
        target = FValueExpressions.value(index); // the whole expression gives way to the text
        return TextLiteral(v);
    }
    // The field has no format, and the value is not a valid canonical text that the server reads
    // as it is.
    if (DateFormatOf(FTableStruct->FieldNames[index]).isEmpty() &&
        !(FHelper->ReadsCanonicalDateText() && IsValidCanonicalDate(v))) {
        return OwnLayoutDateLiteral(index, v, target);
    }
    // A field without a layout of its own ("auto detect") is read by the session's settings in a run
    // into the database; a script does not know the settings of the session that runs it.
    if (FHelper->ScriptDatesNeedFormat() && FValueExpressions.value(index) == PlainExpression(index)) {
        return OwnLayoutDateLiteral(index, v, target);
    }
    // Escaped after the conversion, so that no clean-up step can split an escaped quote.
    return TextLiteral(FormatDate(FTableStruct->FieldNames[index], v));
}

// The field has no layout (its sampled values were all empty): the value is given with the layout
// it has itself, not as a text the server would read by its session's settings.
QString TSqlCreator::OwnLayoutDateLiteral(int index, const QString& value, QString& target) {
    const TFieldType type = FTableStruct->FieldTypes.IsEmpty() ? ftDateTime : GetFieldType(index);
    const QString function = FHelper->GetStringToDateFunction(type);
    TDateFormatParser& parser = *FTableStruct->DateFormatParser();
    // The readers' own layouts are known at a glance; only other texts need the detector's patterns.
    const QLatin1StringView canonical = CanonicalDateMask(value);
    // A valid canonical text gives its own mask; any other text is sent to the detector.
    const QString mask =
        !canonical.isEmpty() && IsValidCanonicalDate(value) ? QString(canonical) : parser.DetectMask(value);
    // With no conversion function, or no detectable layout, the value stays a text inside the
    // field's expression (the target is not widened).
    if (function.isEmpty() || mask.compare(QLatin1String("cannot detect"), Qt::CaseInsensitive) == 0) {
        return TextLiteral(value);
    }
    const QString dbFormat = parser.MaskToDbFormat(mask);
    const QString format = parser.GetSqlExpression(dbFormat, type);
    // An empty format or a template format cannot be wrapped here, so the value falls back to
    // text.
    if (format.trimmed().isEmpty() || format.contains(QLatin1String("ParamName"))) {
        return TextLiteral(value);
    }
    target = FValueExpressions.value(index);
    // The value is converted to the database layout first and then wrapped as
    // function('value','format'), replacing the whole expression.
    return function + QLatin1Char('(') + TextLiteral(parser.ConvertValue(value, dbFormat)) +
           QStringLiteral(",'") + FHelper->EscapeString(format) + QStringLiteral("')");
}

QString TSqlCreator::NumericLiteral(int index, const QString& value) {
    // Only the exact "null" that ValueLiteralOf substitutes is caught here.
    if (value.size() == kNull.size() && value == kNull) {
        return kNull; // a null marker
    }
    // The same reading as a bound number: null marks, parentheses, the column's number format.
    const QString v = NumberSourceText(value);
    if (v.isNull()) {
        return kNull;
    }
    const QString number = ParseNumber(index, v, QStringLiteral("SQL"));
    // Source text that is no number is refused: it never reaches the statement.
    RequireNumberText(number, LiteralOf(index).Class, number);
    // A number the dialect cannot take bare is written quoted.
    return IsUnquotedNumber(number) ? number : TextLiteral(number);
}

QString TSqlCreator::BooleanLiteral(int index, const QString& value) {
    // Empty and any spelling of "null" give null; anything else must normalise to a 64-bit integer
    // or the call throws.
    if (value.isEmpty() || value.compare(kNull, Qt::CaseInsensitive) == 0) {
        return kNull;
    }
    const QString number = ParseNumber(index, value, QStringLiteral("SQL"));
    bool ok = false;
    const qint64 n = number.toLongLong(&ok);
    if (!ok) {
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(number));
    }
    return QString::number(n);
}

// Worked out lazily on a field's first value (after Prepare has built the expressions that
// PlainDateMask compares with) and then reused until the kinds are cleared.
const TSqlCreator::TFieldLiteral& TSqlCreator::LiteralOf(int index) {
    if (index >= static_cast<int>(FLiteralKinds.size())) {
        FLiteralKinds.resize(index + 1);
    }
    TFieldLiteral& literal = FLiteralKinds[index];
    if (literal.Kind == TLiteralKind::Unknown) {
        const QString& field = FTableStruct->FieldNames[index];
        const TFieldType type = GetFieldType(index);
        // A binary type is scripted as binary only when the helper scripts binary values;
        // otherwise it is written as text.
        const bool binary = IsBlobFieldType(type) || type == ftVarBytes || type == ftBytes;
        // Checked in order: a date field wins over a boolean type, which wins over a numeric
        // field.
        literal.Kind = IsDateField(field)                         ? TLiteralKind::Date
                       : type == ftBoolean                        ? TLiteralKind::Boolean
                       : IsNumericField(field)                    ? TLiteralKind::Numeric
                       : binary && FHelper->ScriptsBinaryValues() ? TLiteralKind::Binary
                                                                  : TLiteralKind::Text;
        if (literal.Kind == TLiteralKind::Date) {
            literal.PlainDateMask = PlainDateMask(index);
        }
        literal.Class =
            FTableStruct->FieldTypes.IsEmpty() ? TValueClass::ExactNumber : ValueClassOf(GetFieldType(index));
        literal.National = literal.Kind == TLiteralKind::Text && IsNationalTextType(GetFieldTypeName(index));
    }
    return literal;
}

// The canonical layout whose texts the server reads into the field's column exactly as the field's
// own expression in the statement would (the string-to-date function with that very layout);
// empty when there is none. The parsing function costs the server a quarter of an insert.
QLatin1StringView TSqlCreator::PlainDateMask(int index) const {
    // Needs a helper that reads canonical date text, and known field types.
    if (!FHelper->ReadsCanonicalDateText() || FTableStruct->FieldTypes.IsEmpty()) {
        return {};
    }
    const TFieldType type = GetFieldType(index);
    if (type != ftDate && type != ftDateTime && type != ftTimeStamp) {
        return {};
    }
    TDateFormatParser& parser = *FTableStruct->DateFormatParser();
    const QString& expression = FValueExpressions.value(index);
    for (const QLatin1StringView mask :
         {QLatin1StringView("yyyy-mm-dd"), QLatin1StringView("yyyy-mm-dd hh24:mi:ss")}) {
        if (type == ftDate && mask.size() > 10) {
            continue; // a date column would drop the time
        }
        const QString format = parser.GetSqlExpression(QString(mask), type);
        // A mask qualifies only when the stored expression equals the function built with that
        // mask's format, so a custom format or a template never qualifies.
        if (!format.isEmpty() && expression == StringToDateExpression(index, format, type)) {
            return mask;
        }
    }
    return {};
}

void TSqlCreator::ValueLiteral(int index, const QString& value, QString& target, QString& literal) {
    ValueLiteralOf(index, value, target, literal);
    // A null QString input is never counted; a non-null input that came out as the literal null
    // is.
    FLastValueNulled = !value.isNull() && literal.size() == kNull.size() && literal == kNull;
}

void TSqlCreator::ValueLiteralOf(int index, const QString& value, QString& target, QString& literal) {
    const QString& field = FTableStruct->FieldNames[index];
    // Null markers and the field's configured null value become "null" before the kind is chosen.
    // The target starts as the plain parameter, and only date paths widen it.
    const QString v = IsNullMarkText(value) || IsNullValue(field, value) ? kNull : value;
    target = PlainExpression(index);
    const TFieldLiteral& kind = LiteralOf(index);
    switch (kind.Kind) {
    case TLiteralKind::Date:
        literal = DateLiteral(index, v, target);
        return;
    case TLiteralKind::Boolean:
        literal = BooleanLiteral(index, v);
        return;
    case TLiteralKind::Numeric:
        literal = NumericLiteral(index, v);
        return;
    case TLiteralKind::Binary:
        literal = BinaryLiteral(index, v);
        return;
    default:
        // Taken as it is: a script turns the client's substitution off, so "&" needs no change.
        literal = v == kNull ? kNull : kind.National ? FHelper->NationalTextLiteral(v) : TextLiteral(v);
        return;
    }
}

// The bytes a binary value's text stands for, as the database writers bind them: hexadecimal digits for a
// RAW column, one character per byte for a BLOB.
QString TSqlCreator::BinaryLiteral(int index, const QString& value) {
    if (value == kNull) {
        return kNull;
    }
    QByteArray bytes;
    // A RAW value made of an even count of ASCII hex digits becomes bytes; any other text is left
    // to HEXTORAW on the server.
    if (GetFieldType(index) == ftVarBytes) {
        // A RAW column takes the hexadecimal text the readers give its values as (as a run binds it).
        const bool hex = std::all_of(value.cbegin(), value.cend(), [](QChar c) {
            return c.unicode() < 0x80 && std::isxdigit(c.unicode()) != 0;
        });
        if (!hex || value.size() % 2 != 0) {
            return QStringLiteral("HEXTORAW(") + TextLiteral(value) + QLatin1Char(')');
        }
        bytes = QByteArray::fromHex(value.toLatin1());
    } else {
        const bool wide =
            std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() > 0xFF; });
        // Latin-1 when every character fits in one byte, otherwise UTF-8.
        bytes = wide ? value.toUtf8() : value.toLatin1();
    }
    QString literal = FHelper->ScriptBinaryLiteral(bytes);
    if (!literal.isEmpty()) {
        return literal;
    }
    // When the helper gives no literal, the value goes into a variable of the row, e.g. "pd_lob_3"
    // for field 3, filled by FinishScriptRow.
    literal = QStringLiteral("pd_lob_") + QString::number(index);
    FRowLobVariables.append(literal);
    FRowLobValues.append(bytes);
    return literal;
}

// Clears the row's LOB variables; it must run before each script row's values are set.
void TSqlCreator::BeginScriptRow() {
    if (!FRowLobVariables.isEmpty()) {
        FRowLobVariables.clear();
        FRowLobValues.clear();
    }
}

QString TSqlCreator::FinishScriptRow(QString statement) {
    if (FRowLobVariables.isEmpty()) {
        return statement;
    }
    // The statement is wrapped in the helper's block, and the lists are cleared for the next row.
    statement = FHelper->ScriptRowWithLobs(statement, FRowLobVariables, FRowLobValues);
    BeginScriptRow();
    return statement;
}

QString TSqlCreator::GetValueSql(const QString& statement, int index, const QString& value) {
    QString target;
    QString literal;
    ValueLiteral(index, value, target, literal);
    // Rescans the whole statement on each call; TSqlRowTemplate avoids that for full rows.
    return ReplaceOutsideLiterals(statement, target, literal, FBackslashEscapes);
}

void TSqlCreator::SetRowValue(TSqlRowTemplate& row, int index, const QString& value) {
    QString target;
    QString literal;
    ValueLiteral(index, value, target, literal);
    row.Set(index, std::move(target), std::move(literal));
}

void TSqlRowTemplate::SetText(const QString& text, bool backslashEscapes) {
    FText = text;
    FBackslashEscapes = backslashEscapes;
    // Values and their cached positions refer to the old text, so they are all dropped.
    FValues.clear();
}

void TSqlRowTemplate::Clear() {
    for (TValue& value : FValues) {
        // Only marks the values as unset; the cached positions are kept for the next row, where
        // the targets usually repeat.
        value.set = false;
    }
}

void TSqlRowTemplate::Set(int index, QString target, QString literal) {
    if (index >= static_cast<int>(FValues.size())) {
        FValues.resize(index + 1);
    }
    TValue& value = FValues[index];
    // Positions are searched again only when the target changes, e.g. when a date field switches
    // between its parameter and its whole expression.
    if (value.positionsOf != target) {
        value.positions = FindOutsideLiterals(FText, target, FBackslashEscapes);
        value.positionsOf = target;
    }
    value.target = std::move(target);
    value.literal = std::move(literal);
    value.set = true;
}

QString TSqlRowTemplate::Fill() {
    FSpans.clear();
    qsizetype length = FText.size();
    for (int index = 0; index < static_cast<int>(FValues.size()); ++index) {
        const TValue& value = FValues[index];
        if (!value.set) {
            continue;
        }
        for (const int at : value.positions) {
            FSpans.push_back({at, static_cast<int>(value.target.size()), index});
            // The final size is the text plus, for each occurrence, the literal's size minus the
            // target's size.
            length += value.literal.size() - value.target.size();
        }
    }
    // Sorted by position, so the spans can be copied from left to right.
    std::sort(FSpans.begin(), FSpans.end(), [](const TSpan& a, const TSpan& b) { return a.at < b.at; });
    for (size_t k = 1; k < FSpans.size(); ++k) {
        if (FSpans[k].at < FSpans[k - 1].at + FSpans[k - 1].length) {
            return FillOneByOne(); // targets that share text: replace in field order, as one at a time
        }
    }
    // Copied into a text of the final size: appending piece by piece costs more than the copying.
    QString out(length, Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* text = FText.constData();
    int copied = 0;
    for (const TSpan& span : FSpans) {
        to = std::copy(text + copied, text + span.at, to);
        const QString& literal = FValues[span.index].literal;
        to = std::copy(literal.cbegin(), literal.cend(), to);
        copied = span.at + span.length;
    }
    std::copy(text + copied, text + FText.size(), to);
    return out;
}

// Each replacement rescans the text already replaced, in field index order.
QString TSqlRowTemplate::FillOneByOne() const {
    QString out = FText;
    for (const TValue& value : FValues) {
        if (value.set) {
            out = ReplaceOutsideLiterals(out, value.target, value.literal, FBackslashEscapes);
        }
    }
    return out;
}
