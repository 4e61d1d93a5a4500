/*
 * Holds one table's field settings and fills them from sampled source rows. FieldNames decides
 * positions: the p-th field is read from column p of each sample row, after CheckPosition confirms
 * that the first sampled row is wide enough. Date guesses come from the current date format
 * parser, and number guesses from the tests in the anonymous namespace, which skip empty and N/A
 * samples. Sampling uses whichever parser SetDBType last installed, and the generic one until
 * then.
 */
#include "model/UTableStruct.h"

#include "core/UException.h"
#include "core/UFormatSettings.h"
#include "core/URttiUtil.h"
#include "format/UDateFormatParser.h"
#include "model/UFieldTypeUtil.h"

#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace {

// Empty cells and N/A in any case count as missing, not as failures.
bool IsSkippedSample(const QString& value) {
    return value.isEmpty() || value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

// True when at least one usable value was tested and every tested value passed.
bool EveryNumber(const TSampleRows& rows, int i, const std::function<bool(const QString&)>& passes) {
    // The column must exist in the first row; later, shorter rows read as empty and are skipped.
    // Example: samples "1", "", "N/A", "x" fail on "x", while "" and "N/A" alone give false
    // because nothing was tested.
    if (rows.isEmpty() || i < 0 || rows.first().size() < i + 1) {
        return false;
    }
    bool tested = false;
    for (const QStringList& row : rows) {
        const QString value = i < row.size() ? row.at(i) : QString();
        if (IsSkippedSample(value)) {
            continue;
        }
        if (!passes(value)) {
            return false;
        }
        tested = true;
    }
    return tested;
}

// Passes only text that, once trimmed, converts to an int.
bool IsInteger32(const QString& value) {
    bool ok = false;
    value.trimmed().toInt(&ok);
    return ok;
}

// A float with the user's decimal separator, or failing that a 64-bit integer.
bool IsFloatText(const QString& value) {
    // With a ',' separator, "1,5" becomes "1.5" and parses; std::isfinite then rejects infinities
    // and NaN.
    QString text = value.trimmed();
    const QChar separator = TFormatSettings::Current().DecimalSeparator;
    bool ok = false;
    // When the user's separator is not '.', any text holding '.' skips the float parse, so "1.5"
    // under a ',' separator can then pass only as an integer.
    if (separator == QLatin1Char('.') || !text.contains(QLatin1Char('.'))) {
        text.replace(separator, QLatin1Char('.'));
        const double d = text.toDouble(&ok);
        ok = ok && std::isfinite(d);
    }
    // A 64-bit integer is the fallback, e.g. for text whose float parse was skipped.
    if (!ok) {
        value.trimmed().toLongLong(&ok);
    }
    return ok;
}

bool IsPlainNumber(const QString& value) {
    // Sign, digits with at most one '.', and an optional exponent: "12", "1.", ".5" and "-3e4"
    // match, while "1,5" and "1 000" do not.
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return plain.match(value.trimmed()).hasMatch();
}

} // namespace

// Keys are lower-cased for lookup, but FNames keeps the first spelling; setting an existing field
// only replaces its type, so the order stays that of first insertion.
void TFieldTypeMap::SetType(const QString& field, TFieldType type) {
    const QString key = field.toLower();
    const auto it = FIndex.constFind(key);
    if (it != FIndex.constEnd()) {
        FTypes[*it] = type;
        return;
    }
    // FIndex maps to the shared position in FNames and FTypes, which always grow together.
    FIndex.insert(key, static_cast<int>(FNames.size()));
    FNames.append(field);
    FTypes.append(type);
}

TFieldType TFieldTypeMap::Type(const QString& field) const {
    const auto it = FIndex.constFind(field.toLower());
    return it == FIndex.constEnd() ? ftUnknown : FTypes.at(*it);
}

// All three containers are cleared together, so the index never points past the vectors.
void TFieldTypeMap::Clear() {
    FNames.clear();
    FTypes.clear();
    FIndex.clear();
}

// Starts with the generic parser, so sampling works before any SetDBType.
TTableStruct::TTableStruct() : FDateFormatParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Reset() {
    SchemaName.clear();
    TableName.clear();
    UpdateKey.clear();
    DateFormats.Clear();
    NullValues.Clear();
    NumericFields.Clear();
    SourceFieldNames.Clear();
    FieldDBTypes.Clear();
    FieldTypes.Clear();
    FieldNames.Clear();
    // The parser and FDBType are not reset, only the listed names and lists and the load type.
    LoadType = QStringLiteral("Replace");
}

void TTableStruct::SetDBType(const QString& dbType) {
    // The same type keeps the current parser and its state.
    if (dbType == FDBType) {
        return;
    }
    if (dbType.isEmpty()) {
        FDateFormatParser = std::make_unique<TDateFormatParser>();
    } else {
        // The parser class is chosen by the name ClassNameFor gives the type and is created by
        // name through TRttiUtil.
        FDateFormatParser =
            TRttiUtil::CreateObjectAs<TDateFormatParser>(TDateFormatParser::ClassNameFor(dbType));
    }
    FDBType = dbType;
}

TStringList TTableStruct::GetFieldTypesText() const {
    TStringList list;
    for (const QString& field : FieldNames.Items()) {
        // A field without an entry in FieldTypes gets the name of ftUnknown.
        list.Add(field + QLatin1Char('=') + FieldTypeName(FieldTypes.Type(field)));
    }
    return list;
}

bool TTableStruct::IsDateTimeField(const QString& field) const {
    return IsDateTimeFieldType(FieldTypes.Type(field));
}

bool TTableStruct::HasAutoDetectDateFormat() const {
    for (int k = 0; k < DateFormats.Count(); ++k) {
        // Only the value side of each entry is compared, ignoring case.
        if (DateFormats.ValueFromIndex(k).compare(QLatin1String("auto detect"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void TTableStruct::CheckPosition(const TSampleRows& rows, const QString& operation, const QString& field,
                                 int p) const {
    // Without sampled rows there is no width to check; detection then gives its defaults.
    if (rows.isEmpty() || p < static_cast<int>(rows.first().size())) {
        return;
    }
    // Example: with 5 sampled columns, p 0 to 4 pass and p=5 raises, naming the operation, the
    // field, p and the width.
    const int width = static_cast<int>(rows.first().size());
    throw Exception(QStringLiteral("TTableStruct.") + operation + QStringLiteral(", FieldName: ") + field +
                    QStringLiteral(" FieldIndex: ") + QString::number(p) + QStringLiteral(" > ") +
                    QStringLiteral(" Source Column Count: ") + QString::number(width) +
                    QStringLiteral(" - 1"));
}

bool TTableStruct::IsAcceptedDateMask(const QString& mask) const {
    // The parser's "cannot detect" answer, any Excel mask (both ignoring case), and exactly yyyymm
    // or yymmdd (case-sensitive) count as not dates.
    const QString upper = mask.toUpper();
    return upper != QLatin1String("CANNOT DETECT") && !upper.contains(QLatin1String("EXCEL")) &&
           mask != QLatin1String("yyyymm") && mask != QLatin1String("yymmdd");
}

void TTableStruct::ReadSourceSample(const TSampleRows& rows) {
    for (int k = 0; k < DateFormats.Count(); ++k) {
        // Only fields set to auto detect are sampled; lower-casing matches
        // HasAutoDetectDateFormat's case-insensitive test.
        if (DateFormats.ValueFromIndex(k).toLower() != QLatin1String("auto detect")) {
            continue;
        }
        const QString field = DateFormats.Names(k);
        const int p = FieldNames.IndexOf(field);
        if (p < 0) {
            continue; // not a selected field: nothing to sample
        }
        CheckPosition(rows, QStringLiteral("ReadSourceSample"), field, p);
        // The entry is rewritten at the same index with the detected format, so a second call
        // finds no auto detect entry for that field and leaves it.
        DateFormats.SetStrings(k, field + QLatin1Char('=') + FDateFormatParser->DetectColumnFormat(rows, p));
    }
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& rows) {
    // Both lists are rebuilt from the samples alone, so earlier entries in them are dropped.
    DateFormats.Clear();
    NumericFields.Clear();
    for (int p = 0; p < FieldNames.Count(); ++p) {
        const QString& field = FieldNames[p];
        CheckPosition(rows, QStringLiteral("ReadSourceSampleForToFile"), field, p);
        const QString mask = FDateFormatParser->DetectColumnMask(rows, p);
        // A date column never also lands in NumericFields, because the number test runs only when
        // the mask is rejected.
        if (IsAcceptedDateMask(mask)) {
            DateFormats.SetValues(field, FDateFormatParser->MaskToDbFormat(mask));
        } else if (IsNumberColumn(rows, p)) {
            NumericFields.Add(field);
        }
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& rows) {
    // Every field starts as ftString, which stays when no test passes, so the map holds all fields
    // in FieldNames order.
    FieldTypes.Clear();
    for (const QString& field : FieldNames.Items()) {
        FieldTypes.SetType(field, ftString);
    }
    for (int i = 0; i < FieldNames.Count(); ++i) {
        const QString& field = FieldNames[i];
        CheckPosition(rows, QStringLiteral("ReadSourceSampleForFieldTypes"), field, i);
        const QString mask = FDateFormatParser->DetectColumnMask(rows, i);
        // The order of tests decides precedence: any value of 256 or more characters makes memo
        // even in a date column, a date mask beats numbers, and integers come before floats
        // because integer texts would also pass the float test.
        if (HasLongText(rows, i)) {
            FieldTypes.SetType(field, ftMemo);
        } else if (IsAcceptedDateMask(mask)) {
            // A database format containing "ff" in any case gives ftTimeStamp; any other accepted
            // mask gives ftDateTime.
            const bool fractions =
                FDateFormatParser->MaskToDbFormat(mask).contains(QLatin1String("ff"), Qt::CaseInsensitive);
            FieldTypes.SetType(field, fractions ? ftTimeStamp : ftDateTime);
        } else if (IsIntegerColumn(rows, i)) {
            FieldTypes.SetType(field, ftInteger);
        } else if (IsFloatColumn(rows, i)) {
            FieldTypes.SetType(field, ftFloat);
        }
    }
}

bool TTableStruct::IsIntegerColumn(const TSampleRows& rows, int i) {
    return EveryNumber(rows, i, IsInteger32);
}

bool TTableStruct::IsFloatColumn(const TSampleRows& rows, int i) {
    return EveryNumber(rows, i, IsFloatText);
}

bool TTableStruct::IsNumberColumn(const TSampleRows& rows, int i) {
    return EveryNumber(rows, i, IsPlainNumber);
}

bool TTableStruct::HasLongText(const TSampleRows& rows, int i) {
    // Same column-existence rule as EveryNumber, but every sample counts, including empty ones,
    // and one value of 256 or more UTF-16 units in any row is enough.
    if (rows.isEmpty() || i < 0 || rows.first().size() < i + 1) {
        return false;
    }
    for (const QStringList& row : rows) {
        if (i < row.size() && row.at(i).size() >= 256) {
            return true;
        }
    }
    return false;
}
