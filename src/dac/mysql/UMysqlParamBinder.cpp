/*
 * Turns the values of TUniParam objects into MYSQL_BIND entries for a prepared statement. Build
 * maps each ":name" occurrence to its parameter and converts that parameter's elements once with
 * FillColumn into a TBindColumn. Each element goes either into a typed array or into a shared byte
 * buffer, and the whole parameter falls back to text when one value does not fit the chosen kind.
 * BindRow and BindArray then only point MYSQL_BIND entries at those buffers, so they may be called
 * repeatedly after one Build. Their pointers stay valid until the next Build, which replaces the
 * columns.
 */
#include "dac/mysql/UMysqlParamBinder.h"

#include "dac/UUniError.h"
#include "dac/UUniQuery.h"

#include <QLocale>
#include <climits>
#include <cmath>
#include <mysql.h>

namespace {

// Int64, Double, Boolean and Time keep their elements in typed arrays; Text and Binary keep theirs
// as bytes in one shared buffer.
enum class TBindKind { Int64, Double, Boolean, Time, Text, Binary };

// The converted elements of one parameter.
struct TBindColumn {
    TBindKind Kind = TBindKind::Text;
    enum_field_types NativeType = MYSQL_TYPE_STRING;
    std::vector<long long> Ints;
    std::vector<double> Doubles;
    std::vector<signed char> Booleans;
    std::vector<MYSQL_TIME> Times;
    // All text or binary elements back to back; Offsets and Lengths locate element i within it.
    QByteArray Bytes;
    std::vector<qsizetype> Offsets;
    // Filled only after every element has been appended, because appending can move the storage of
    // Bytes.
    std::vector<char*> Pointers;
    std::vector<unsigned long> Lengths;
    // Indicators serve BindArray and Nulls serve BindRow; both are set for each null element.
    std::vector<char> Indicators;
    std::vector<my_bool> Nulls;
};

// Integer and Bool types are taken directly and numeric text is parsed after trimming; any other
// type fails, which sends the parameter as text.
bool ToInt64(const QVariant& value, long long& result) {
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        result = value.toLongLong();
        return true;
    case QMetaType::ULongLong:
        result = value.toLongLong(&ok);
        // A value above LLONG_MAX fails even when toLongLong reports success.
        return ok && value.toULongLong() <= static_cast<qulonglong>(LLONG_MAX);
    case QMetaType::Double: {
        const double d = value.toDouble();
        result = static_cast<long long>(d);
        // Only whole numbers below 9.2e18 in magnitude fit: 3.0 gives 3, while 3.5 fails.
        return std::trunc(d) == d && std::fabs(d) < 9.2e18;
    }
    case QMetaType::QString:
        result = value.toString().trimmed().toLongLong(&ok);
        return ok;
    default:
        return false;
    }
}

// Numeric types and numeric text such as " 2.5 " succeed; any other type, Bool and Short included,
// fails.
bool ToDouble(const QVariant& value, double& result) {
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        result = value.toDouble();
        return true;
    case QMetaType::QString:
        result = value.toString().trimmed().toDouble(&ok);
        return ok;
    default:
        return false;
    }
}

bool ToBoolean(const QVariant& value, signed char& result) {
    if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong) {
        result = value.toLongLong() != 0 ? 1 : 0;
        return true;
    }
    if (value.typeId() != QMetaType::QString) {
        return false;
    }
    const QString text = value.toString().trimmed().toLower();
    // Text is trimmed and lowercased first, so " TRUE " gives 1 and "-1" counts as true. A text
    // outside these five words, such as "yes", fails.
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("-1")) {
        result = 1;
        return true;
    }
    result = 0;
    return text == QLatin1String("false") || text == QLatin1String("0");
}

// A QDate leaves the time at midnight. Fields the target type does not use stay zero, so ftDate
// sends no time and ftTime sends no date. Milliseconds become microseconds: 250 ms gives a
// second_part of 250000.
bool ToTime(const QVariant& value, TFieldType type, MYSQL_TIME& result) {
    QDate date;
    QTime time(0, 0);
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid()) {
        date = value.toDateTime().date();
        time = value.toDateTime().time();
    } else if (value.typeId() == QMetaType::QDate && value.toDate().isValid()) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QTime && value.toTime().isValid()) {
        time = value.toTime();
    } else {
        return false;
    }
    result = MYSQL_TIME{};
    if (type != ftTime) {
        result.year = static_cast<unsigned>(date.year());
        result.month = static_cast<unsigned>(date.month());
        result.day = static_cast<unsigned>(date.day());
    }
    if (type != ftDate) {
        result.hour = static_cast<unsigned>(time.hour());
        result.minute = static_cast<unsigned>(time.minute());
        result.second = static_cast<unsigned>(time.second());
        result.second_part = static_cast<unsigned long>(time.msec()) * 1000;
    }
    result.time_type = type == ftDate   ? MYSQL_TIMESTAMP_DATE
                       : type == ftTime ? MYSQL_TIMESTAMP_TIME
                                        : MYSQL_TIMESTAMP_DATETIME;
    return true;
}

// QString values become UTF-8 and QByteArray values pass unchanged. Date and time values become
// texts in year-month-day and hours:minutes:seconds.milliseconds form, narrowed by the field type.
// Any other type falls back to its QVariant text in UTF-8.
QByteArray ToText(const QVariant& value, TFieldType type = ftUnknown) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Double:
        // Shortest text that reads back to the same double, so 0.1 is sent as "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::QDateTime: {
        const char* format = type == ftDate   ? "yyyy-MM-dd"
                             : type == ftTime ? "hh:mm:ss.zzz"
                                              : "yyyy-MM-dd hh:mm:ss.zzz";
        return value.toDateTime().toString(QLatin1String(format)).toLatin1();
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    default:
        return value.toString().toUtf8();
    }
}

// Binary values come as bytes; a text stands for one byte per character when it can (the form in
// which binary columns are read as text), else for its UTF-8 bytes.
QByteArray ToBinary(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) {
        return ToText(value);
    }
    const QString text = value.toString();
    for (const QChar c : text) {
        // Example: "é" (U+00E9) becomes the single byte 0xE9, but one character above U+00FF makes
        // the whole text UTF-8.
        if (c.unicode() > 0xFF) {
            return text.toUtf8();
        }
    }
    return text.toLatin1();
}

// A declared type decides on its own; only ftUnknown consults the sample. A QTime, Short or Float
// sample then yields Text.
TBindKind KindOfType(TFieldType type, const QVariant& sample) {
    if (IsIntegerFieldType(type)) {
        return TBindKind::Int64;
    }
    switch (type) {
    case ftFloat:
    case ftCurrency:
    case ftSingle:
    case ftExtended:
        return TBindKind::Double;
    case ftBoolean:
        return TBindKind::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
        return TBindKind::Time;
    case ftBlob:
    case ftOraBlob:
    case ftGraphic:
    case ftBytes:
    case ftVarBytes:
        return TBindKind::Binary;
    case ftUnknown:
        break;
    default:
        return TBindKind::Text;
    }
    switch (sample.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return TBindKind::Int64;
    case QMetaType::Double:
        return TBindKind::Double;
    case QMetaType::Bool:
        return TBindKind::Boolean;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TBindKind::Time;
    case QMetaType::QByteArray:
        return TBindKind::Binary;
    default:
        return TBindKind::Text;
    }
}

// Stores element i in its typed array; false when the value does not fit the kind.
bool StoreTyped(TBindColumn& column, TFieldType type, int i, const QVariant& value) {
    switch (column.Kind) {
    case TBindKind::Int64:
        return ToInt64(value, column.Ints[i]);
    case TBindKind::Double:
        return ToDouble(value, column.Doubles[i]);
    case TBindKind::Boolean:
        return ToBoolean(value, column.Booleans[i]);
    case TBindKind::Time:
        return ToTime(value, type, column.Times[i]);
    // Text and Binary always succeed here; the caller stores their bytes.
    default:
        return true;
    }
}

// The offset is taken before the append, so element i starts at the old size. Example: "ab" then
// "xyz" give offsets 0 and 2 with lengths 2 and 3.
void StoreBytes(TBindColumn& column, int i, const QByteArray& bytes) {
    column.Offsets[i] = column.Bytes.size();
    column.Lengths[i] = static_cast<unsigned long>(bytes.size());
    column.Bytes.append(bytes);
}

enum_field_types NativeTypeOf(TBindKind kind, TFieldType type) {
    switch (kind) {
    case TBindKind::Int64:
        return MYSQL_TYPE_LONGLONG;
    case TBindKind::Double:
        return MYSQL_TYPE_DOUBLE;
    case TBindKind::Boolean:
        return MYSQL_TYPE_TINY;
    case TBindKind::Time:
        // Only ftDate and ftTime narrow the type; every other time field type is sent as a
        // DATETIME.
        return type == ftDate ? MYSQL_TYPE_DATE : type == ftTime ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
    case TBindKind::Binary:
        return MYSQL_TYPE_BLOB;
    default:
        return MYSQL_TYPE_STRING;
    }
}

// Every array is reset, so a rerun of FillColumn in text mode starts from zeroed arrays and an
// empty Bytes.
void Resize(TBindColumn& column, int count) {
    column.Ints.assign(count, 0);
    column.Doubles.assign(count, 0);
    column.Booleans.assign(count, 0);
    column.Times.assign(count, MYSQL_TIME{});
    column.Offsets.assign(count, 0);
    column.Lengths.assign(count, 0);
    column.Pointers.assign(count, nullptr);
    column.Indicators.assign(count, STMT_INDICATOR_NONE);
    column.Nulls.assign(count, 0);
    column.Bytes.clear();
}

// Converts the elements of one parameter; a value that does not fit the parameter's type sends the
// whole parameter as text, which the server converts (or rejects) by the column's rules.
// Array binding takes dates as texts: the library's layout of MYSQL_TIME arrays differs between
// versions, the server's reading of a date text does not.
void FillColumn(TBindColumn& column, const TUniParam& param, int offset, int count, bool asText,
                bool forArray) {
    // The sample is the first non-null element; when all elements are null it stays invalid, and
    // an ftUnknown parameter becomes Text.
    QVariant sample;
    for (int i = 0; i < count && !sample.isValid(); ++i) {
        sample = param.Item(offset + i);
    }
    column.Kind = asText ? TBindKind::Text : KindOfType(param.DataType, sample);
    if (column.Kind == TBindKind::Time && forArray) {
        column.Kind = TBindKind::Text;
    }
    Resize(column, count);
    for (int i = 0; i < count; ++i) {
        const QVariant value = param.Item(offset + i);
        if (!value.isValid()) {
            column.Indicators[i] = STMT_INDICATOR_NULL;
            column.Nulls[i] = 1;
        } else if (!StoreTyped(column, param.DataType, i, value)) {
            // Restarts the whole column as text. StoreTyped never fails in text mode, so this
            // recurses at most once. Example: Int64 values 5 and "abc" become the texts "5" and
            // "abc".
            FillColumn(column, param, offset, count, true, forArray);
            return;
        } else if (column.Kind == TBindKind::Text) {
            StoreBytes(column, i, ToText(value, param.DataType));
        } else if (column.Kind == TBindKind::Binary) {
            StoreBytes(column, i, ToBinary(value));
        }
    }
    column.NativeType = NativeTypeOf(column.Kind, param.DataType);
    // Null text elements keep offset 0 and length 0, so they point at the start of Bytes.
    for (int i = 0; i < count; ++i) {
        column.Pointers[i] = column.Bytes.data() + column.Offsets[i];
    }
}

// Typed kinds give the address of the element itself; Text and Binary give the element's pointer
// into Bytes.
void* ElementBuffer(TBindColumn& column, int row) {
    switch (column.Kind) {
    case TBindKind::Int64:
        return &column.Ints[row];
    case TBindKind::Double:
        return &column.Doubles[row];
    case TBindKind::Boolean:
        return &column.Booleans[row];
    case TBindKind::Time:
        return &column.Times[row];
    default:
        return column.Pointers[row];
    }
}

// Typed kinds give the base of their array; Text and Binary give the array of per-element
// pointers.
void* ArrayBuffer(TBindColumn& column) {
    switch (column.Kind) {
    case TBindKind::Int64:
        return column.Ints.data();
    case TBindKind::Double:
        return column.Doubles.data();
    case TBindKind::Boolean:
        return column.Booleans.data();
    case TBindKind::Time:
        return column.Times.data();
    default:
        return column.Pointers.data();
    }
}

} // namespace

// Columns has one entry per parameter, in the order of params. ColumnOfOccurrence gives each
// occurrence the index of its parameter, and Binds has one entry per occurrence.
struct TMysqlParamBinder::TImpl {
    std::vector<TBindColumn> Columns;
    std::vector<int> ColumnOfOccurrence;
    std::vector<MYSQL_BIND> Binds;
};

TMysqlParamBinder::TMysqlParamBinder() : FImpl(std::make_unique<TImpl>()) {}

TMysqlParamBinder::~TMysqlParamBinder() = default;

void TMysqlParamBinder::Build(const std::vector<TParamOccurrence>& occurrences,
                              const std::vector<TUniParam*>& params, int offset, int count, bool forArray) {
    // Fresh columns on every Build, so nothing carries over from an earlier range; a parameter no
    // occurrence names stays empty and is never converted.
    FImpl->Columns.assign(params.size(), TBindColumn{});
    FImpl->ColumnOfOccurrence.clear();
    std::vector<bool> filled(params.size(), false);
    for (const TParamOccurrence& occurrence : occurrences) {
        int found = -1;
        // Names compare case-insensitively, and the first matching parameter wins.
        for (size_t p = 0; p < params.size() && found < 0; ++p) {
            if (params[p]->Name.compare(occurrence.Name, Qt::CaseInsensitive) == 0) {
                found = static_cast<int>(p);
            }
        }
        if (found < 0) {
            throw EUniError(0, QStringLiteral("Parameter '%1' not found").arg(occurrence.Name));
        }
        const TUniParam& param = *params[found];
        // Example: a parameter with 3 values, offset 2 and count 2 needs elements 2 and 3, and 2 +
        // 2 > 3 raises the error.
        if (offset < 0 || offset + count > param.ValueCount()) {
            throw EUniError(0,
                            QStringLiteral("Parameter '%1' has %2 value(s); the execution needs %3 from %4")
                                .arg(param.Name)
                                .arg(param.ValueCount())
                                .arg(count)
                                .arg(offset));
        }
        // A parameter named by several occurrences is converted once, and those occurrences share
        // its column.
        if (!filled[found]) {
            FillColumn(FImpl->Columns[found], param, offset, count, false, forArray);
            filled[found] = true;
        }
        FImpl->ColumnOfOccurrence.push_back(found);
    }
    // Zeroed here; each later BindRow or BindArray call fills them completely.
    FImpl->Binds.assign(occurrences.size(), MYSQL_BIND{});
}

// row must lie in [0, count) of the last Build, since it indexes every column's arrays. Each call
// rewrites all entries, so only the latest row is bound.
st_mysql_bind* TMysqlParamBinder::BindRow(int row) {
    for (size_t i = 0; i < FImpl->Binds.size(); ++i) {
        TBindColumn& column = FImpl->Columns[FImpl->ColumnOfOccurrence[i]];
        MYSQL_BIND& bind = FImpl->Binds[i];
        bind = MYSQL_BIND{};
        bind.buffer_type = column.NativeType;
        bind.buffer = ElementBuffer(column, row);
        // For text and binary this is the element's byte count; typed kinds keep the length 0 set
        // by Resize.
        bind.buffer_length = column.Lengths[row];
        bind.length = &column.Lengths[row];
        bind.is_null = &column.Nulls[row];
    }
    return FImpl->Binds.data();
}

// Each entry points at whole arrays covering all count elements: values, lengths and per-element
// null indicators. is_null is left unset, so the indicators alone mark nulls.
st_mysql_bind* TMysqlParamBinder::BindArray() {
    for (size_t i = 0; i < FImpl->Binds.size(); ++i) {
        TBindColumn& column = FImpl->Columns[FImpl->ColumnOfOccurrence[i]];
        MYSQL_BIND& bind = FImpl->Binds[i];
        bind = MYSQL_BIND{};
        bind.buffer_type = column.NativeType;
        bind.buffer = ArrayBuffer(column);
        bind.length = column.Lengths.data();
        bind.u.indicator = column.Indicators.data();
    }
    return FImpl->Binds.data();
}
