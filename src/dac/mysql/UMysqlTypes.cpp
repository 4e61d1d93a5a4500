#include "dac/mysql/UMysqlTypes.h"

#include <QStringDecoder>

#include <mysql.h>

namespace {

// How each native column type is presented. "Alternative" is the type for UNSIGNED numbers and for
// binary strings (the binary character set); DATETIME and TIMESTAMP with fractional seconds become
// ftTimeStamp so that no digit is lost on the way. Text types are the wide ones on a Unicode
// connection (always utf8mb4 here) and the narrow ones otherwise.
struct TTypeRule {
    enum_field_types Native;
    TFieldType Type;
    TFieldType Alternative;
    TMysqlValueKind Kind;
};

constexpr TTypeRule kTypeRules[] = {
    // native type             type             unsigned / binary  value kind
    {MYSQL_TYPE_TINY, ftSmallint, ftSmallint, TMysqlValueKind::Number},        // TINYINT, BOOL: -128..255
    {MYSQL_TYPE_SHORT, ftSmallint, ftInteger, TMysqlValueKind::Number},        // SMALLINT
    {MYSQL_TYPE_INT24, ftInteger, ftInteger, TMysqlValueKind::Number},         // MEDIUMINT
    {MYSQL_TYPE_LONG, ftInteger, ftLargeint, TMysqlValueKind::Number},         // INT
    {MYSQL_TYPE_LONGLONG, ftLargeint, ftFMTBcd, TMysqlValueKind::Number},      // BIGINT; unsigned > 2^63-1
    {MYSQL_TYPE_YEAR, ftSmallint, ftSmallint, TMysqlValueKind::Number},        // YEAR
    {MYSQL_TYPE_DECIMAL, ftFMTBcd, ftFMTBcd, TMysqlValueKind::Number},         // old DECIMAL
    {MYSQL_TYPE_NEWDECIMAL, ftFMTBcd, ftFMTBcd, TMysqlValueKind::Number},      // DECIMAL, NUMERIC
    {MYSQL_TYPE_FLOAT, ftFloat, ftFloat, TMysqlValueKind::Number},             // FLOAT
    {MYSQL_TYPE_DOUBLE, ftFloat, ftFloat, TMysqlValueKind::Number},            // DOUBLE, REAL
    {MYSQL_TYPE_BIT, ftLargeint, ftLargeint, TMysqlValueKind::Bit},            // BIT(1..64), exact unsigned
    {MYSQL_TYPE_DATE, ftDate, ftDate, TMysqlValueKind::Date},                  // DATE
    {MYSQL_TYPE_NEWDATE, ftDate, ftDate, TMysqlValueKind::Date},               //
    {MYSQL_TYPE_TIME, ftTime, ftTime, TMysqlValueKind::Time},                  // TIME (-838:59:59..838:59:59)
    {MYSQL_TYPE_DATETIME, ftDateTime, ftDateTime, TMysqlValueKind::DateTime},  // DATETIME
    {MYSQL_TYPE_TIMESTAMP, ftDateTime, ftDateTime, TMysqlValueKind::DateTime}, // TIMESTAMP (session zone)
    {MYSQL_TYPE_STRING, ftFixedWideChar, ftBytes, TMysqlValueKind::Text},      // CHAR / BINARY; ENUM, SET
    {MYSQL_TYPE_VAR_STRING, ftWideString, ftVarBytes, TMysqlValueKind::Text},  // VARCHAR / VARBINARY
    {MYSQL_TYPE_VARCHAR, ftWideString, ftVarBytes, TMysqlValueKind::Text},     //
    {MYSQL_TYPE_ENUM, ftWideString, ftWideString, TMysqlValueKind::Text},      // ENUM (older servers)
    {MYSQL_TYPE_SET, ftWideString, ftWideString, TMysqlValueKind::Text},       // SET (older servers)
    {MYSQL_TYPE_TINY_BLOB, ftWideMemo, ftBlob, TMysqlValueKind::Text},         // TINYTEXT / TINYBLOB
    {MYSQL_TYPE_BLOB, ftWideMemo, ftBlob, TMysqlValueKind::Text},              // TEXT / BLOB; JSON (MariaDB)
    {MYSQL_TYPE_MEDIUM_BLOB, ftWideMemo, ftBlob, TMysqlValueKind::Text},       // MEDIUMTEXT / MEDIUMBLOB
    {MYSQL_TYPE_LONG_BLOB, ftWideMemo, ftBlob, TMysqlValueKind::Text},         // LONGTEXT / LONGBLOB
    {MYSQL_TYPE_JSON, ftWideMemo, ftWideMemo, TMysqlValueKind::Text},          // JSON (MySQL servers)
    {MYSQL_TYPE_GEOMETRY, ftBlob, ftBlob, TMysqlValueKind::Binary},            // GEOMETRY, POINT, ...: WKB
    {MYSQL_TYPE_NULL, ftWideString, ftWideString, TMysqlValueKind::Text},      // SELECT NULL
};

constexpr unsigned kBinaryCharset = 63;

const TTypeRule& RuleFor(enum_field_types native) {
    for (const TTypeRule& rule : kTypeRules) {
        if (rule.Native == native) {
            return rule;
        }
    }
    static const TTypeRule unknown{MYSQL_TYPE_NULL, ftWideString, ftVarBytes, TMysqlValueKind::Text};
    return unknown;
}

TFieldType Narrow(TFieldType type) {
    switch (type) {
    case ftWideString:
        return ftString;
    case ftFixedWideChar:
        return ftFixedChar;
    case ftWideMemo:
        return ftMemo;
    default:
        return type;
    }
}

bool IsMemo(TFieldType type) {
    return type == ftWideMemo || type == ftMemo || type == ftBlob;
}

void SetSizes(TMysqlColumn& column, const MYSQL_FIELD& field) {
    TFieldDef& def = column.Def;
    if (def.DataType == ftFMTBcd && field.type != MYSQL_TYPE_LONGLONG) {
        const int point = field.decimals > 0 ? 1 : 0;
        const int sign = (field.flags & UNSIGNED_FLAG) ? 0 : 1;
        def.Precision = static_cast<int>(field.length) - point - sign;
        def.Scale = static_cast<int>(field.decimals);
    } else if (def.DataType == ftFMTBcd) {
        def.Precision = 20;
    } else if (column.Kind == TMysqlValueKind::DateTime || column.Kind == TMysqlValueKind::Time) {
        def.Scale = static_cast<int>(field.decimals);
    }
    if (IsMemo(def.DataType) || column.Kind == TMysqlValueKind::Number ||
        column.Kind == TMysqlValueKind::Bit) {
        return;
    }
    unsigned maxLength = 1;
    if (column.Kind == TMysqlValueKind::Text) {
        const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(field.charsetnr);
        maxLength = charset != nullptr && charset->char_maxlen > 0 ? charset->char_maxlen : 1;
    }
    def.Size = static_cast<int>(field.length / maxLength);
}

// Reads n digits at data[pos]; -1 when they are not all digits or run past the end.
int Digits(const char* data, unsigned long length, unsigned long pos, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        if (pos + i >= length || data[pos + i] < '0' || data[pos + i] > '9') {
            return -1;
        }
        value = value * 10 + (data[pos + i] - '0');
    }
    return value;
}

// "yyyy-MM-dd" at the start of data; invalid for zero parts and days the calendar lacks.
QDate ParseDate(const char* data, unsigned long length) {
    const int year = Digits(data, length, 0, 4);
    const int month = Digits(data, length, 5, 2);
    const int day = Digits(data, length, 8, 2);
    if (year <= 0 || month <= 0 || day <= 0) {
        return QDate();
    }
    return QDate(year, month, day);
}

// ParseDate(...).isValid() without working out the day number: every date of every row is checked.
bool IsValidDate(const char* data, unsigned long length) {
    const int year = Digits(data, length, 0, 4);
    const int month = Digits(data, length, 5, 2);
    const int day = Digits(data, length, 8, 2);
    return year > 0 && month > 0 && day > 0 && QDate::isValid(year, month, day);
}

// "hh:mm:ss[.ffffff]" at data[pos], hours of any width; milliseconds of the day (may pass 24 h).
bool ParseClock(const char* data, unsigned long length, unsigned long pos, qint64& msecs) {
    qint64 hours = 0;
    unsigned long i = pos;
    while (i < length && data[i] >= '0' && data[i] <= '9') {
        hours = hours * 10 + (data[i++] - '0');
    }
    if (i == pos || i >= length || data[i] != ':') {
        return false;
    }
    const int minutes = Digits(data, length, i + 1, 2);
    const int seconds = Digits(data, length, i + 4, 2);
    if (minutes < 0 || seconds < 0) {
        return false;
    }
    int millis = 0;
    unsigned long f = i + 7;
    if (i + 6 < length && data[i + 6] == '.') {
        for (int scale = 100; scale > 0 && f < length && data[f] >= '0' && data[f] <= '9'; scale /= 10) {
            millis += (data[f++] - '0') * scale;
        }
    }
    msecs = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    return true;
}

quint64 BitValue(const char* data, unsigned long length) {
    quint64 value = 0;
    for (unsigned long i = 0; i < length; ++i) {
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    }
    return value;
}

} // namespace

TMysqlColumn DescribeMysqlColumn(const MYSQL_FIELD& field, bool useUnicode) {
    const TTypeRule& rule = RuleFor(field.type);
    TMysqlColumn column;
    column.Def.Name = QString::fromUtf8(field.name, field.name_length);
    column.Def.Required = (field.flags & NOT_NULL_FLAG) != 0;
    column.Kind = rule.Kind;
    column.Def.DataType = rule.Type;
    if (rule.Kind == TMysqlValueKind::Number && (field.flags & UNSIGNED_FLAG)) {
        column.Def.DataType = rule.Alternative;
    } else if (rule.Kind == TMysqlValueKind::Text && field.charsetnr == kBinaryCharset) {
        column.Def.DataType = rule.Alternative;
        column.Kind = TMysqlValueKind::Binary;
    }
    if (field.type == MYSQL_TYPE_STRING && (field.flags & (ENUM_FLAG | SET_FLAG))) {
        column.Def.DataType = ftWideString;
    }
    if (rule.Kind == TMysqlValueKind::DateTime && field.decimals > 0) {
        column.Def.DataType = ftTimeStamp;
    }
    if (!useUnicode) {
        column.Def.DataType = Narrow(column.Def.DataType);
    }
    SetSizes(column, field);
    return column;
}

bool MysqlValueIsNull(TMysqlValueKind kind, const char* data, unsigned long length) {
    if (data == nullptr) {
        return true;
    }
    if (kind == TMysqlValueKind::Date || kind == TMysqlValueKind::DateTime) {
        return !IsValidDate(data, length);
    }
    return false;
}

QString MysqlValueAsString(TMysqlValueKind kind, const char* data, unsigned long length) {
    if (MysqlValueIsNull(kind, data, length)) {
        return QString();
    }
    switch (kind) {
    case TMysqlValueKind::Text:
        return QString::fromUtf8(data, static_cast<qsizetype>(length));
    case TMysqlValueKind::Bit:
        return QString::number(BitValue(data, length));
    default:
        return QString::fromLatin1(data, static_cast<qsizetype>(length));
    }
}

namespace {
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Well-formed UTF-8 into out (room for size units): one- to three-byte sequences without overlong
// forms or surrogates. Anything else, and what a decoder might treat specially (byte-order marks,
// noncharacters, four-byte sequences), gives -1: the library decodes those.
qsizetype DecodePlainUtf8(const unsigned char* in, qsizetype size, char16_t* out) {
    if (size >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
        return -1;
    }
    qsizetype n = 0;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[n++] = b;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < size && IsContinuation(in[i + 1])) {
            out[n++] = static_cast<char16_t>(((b & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < size && IsContinuation(in[i + 1]) &&
                   IsContinuation(in[i + 2])) {
            const char16_t c =
                static_cast<char16_t>(((b & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFEFF ||
                c >= 0xFFFE) {
                return -1;
            }
            out[n++] = c;
            i += 3;
        } else {
            return -1;
        }
    }
    return n;
}
} // namespace

void MysqlValueIntoString(TMysqlValueKind kind, const char* data, unsigned long length, QString& text) {
    // Longer values get a text of their own, so that the room kept stays small.
    constexpr unsigned long kMaxReused = 1024;
    if (kind == TMysqlValueKind::Bit || length > kMaxReused || MysqlValueIsNull(kind, data, length)) {
        text = MysqlValueAsString(kind, data, length);
        return;
    }
    const auto size = static_cast<qsizetype>(length);
    if (text.isDetached()) {
        text.resize(size); // keeps its room; UTF-8 never takes more UTF-16 units than bytes
    } else {
        text = QString(size, Qt::Uninitialized);
    }
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    if (kind != TMysqlValueKind::Text) {
        // Latin-1: one character per byte, as QString::fromLatin1 makes them.
        QStringDecoder decoder(QStringDecoder::Latin1, QStringConverter::Flag::Stateless);
        decoder.appendToBuffer(text.data(), QByteArrayView(data, size));
        return;
    }
    const qsizetype units = DecodePlainUtf8(in, size, reinterpret_cast<char16_t*>(text.data()));
    if (units < 0) {
        text = QString::fromUtf8(data, size); // decoded as it always is
        return;
    }
    text.truncate(units);
}

QByteArray MysqlValueAsBytes(TMysqlValueKind kind, const char* data, unsigned long length) {
    if (MysqlValueIsNull(kind, data, length)) {
        return QByteArray();
    }
    return QByteArray(data, static_cast<qsizetype>(length));
}

QDateTime MysqlValueAsDateTime(TMysqlValueKind kind, const char* data, unsigned long length) {
    if (MysqlValueIsNull(kind, data, length)) {
        return QDateTime();
    }
    if (kind == TMysqlValueKind::Time) {
        const bool negative = length > 0 && data[0] == '-';
        qint64 msecs = 0;
        if (!ParseClock(data, length, negative ? 1 : 0, msecs)) {
            return QDateTime();
        }
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(negative ? -msecs : msecs);
    }
    const QDate date = ParseDate(data, length);
    if (!date.isValid()) {
        return QDateTime();
    }
    qint64 msecs = 0;
    if (length > 11 && !ParseClock(data, length, 11, msecs)) {
        return QDateTime();
    }
    return QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(msecs);
}
