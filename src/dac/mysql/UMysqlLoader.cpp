/*
 * Bulk-loads a TVirtualTable through LOAD DATA LOCAL INFILE. Load builds the statement and points
 * the library's local infile callbacks at a TRowFeeder for that one query. The feeder renders each
 * row on demand as tab-separated, backslash-escaped UTF-8 text. Outside that query the connection
 * carries a handler with no state, so any other LOAD DATA LOCAL request fails with the refusal
 * text, and any warning from a load is turned into an error.
 */
#include "dac/mysql/UMysqlLoader.h"

#include "dac/UUniError.h"
#include "dac/UVirtualTable.h"
#include "dac/mysql/UMysqlConnection.h"

#include <QLocale>
#include <QStringEncoder>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <vector>

namespace {

const char kRefusal[] = "LOAD DATA LOCAL is refused: rows are only sent from memory by the loader";

// The ASCII characters that go into the load stream as they are (PutEscaped writes the others).
constexpr std::array<bool, 128> kPlainAscii = [] {
    std::array<bool, 128> plain{};
    for (int c = 0; c < 128; ++c) {
        // Backslash is the load statement's escape character, and tab and newline are its
        // separators; carriage return and NUL are escaped as well.
        plain[c] = c != '\\' && c != '\t' && c != '\n' && c != '\r' && c != '\0';
    }
    return plain;
}();

// Produces the load "file" row by row on the server's demand. Every value of every row passes here:
// the row is written through a raw pointer into a buffer that only grows, with no temporary texts.
class TRowFeeder {
public:
    explicit TRowFeeder(const TVirtualTable& table)
        : FTable(table), FUtf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless) {}

    // Fills buffer with up to length bytes, pulling rows as needed; a row can be split across
    // calls, and a return of 0 means all rows were sent.
    int Read(char* buffer, unsigned int length) {
        unsigned int written = 0;
        while (written < length) {
            if (FPos == FLength && !NextRow()) {
                break;
            }
            // Example: asking for 10 bytes with 4 left in the row copies those 4, then renders the
            // next row and copies 6 of it.
            const size_t count = std::min<size_t>(length - written, FLength - FPos);
            std::memcpy(buffer + written, FBuffer.data() + FPos, count);
            FPos += count;
            written += static_cast<unsigned int>(count);
        }
        return static_cast<int>(written);
    }

private:
    bool NextRow() {
        if (FRow >= FTable.RecordCount()) {
            return false;
        }
        FLength = 0;
        FPos = 0;
        for (int field = 0; field < FTable.FieldCount(); ++field) {
            if (field > 0) {
                Put("\t", 1);
            }
            AppendValue(FTable.Value(FRow, field), FTable.Field(field).DataType);
        }
        Put("\n", 1);
        ++FRow;
        return true;
    }

    // Room for count more bytes at the end of the row; the caller moves FLength past what it wrote.
    char* Room(size_t count) {
        if (FBuffer.size() < FLength + count) {
            // Growth at least doubles the buffer and adds 4096 spare bytes: from empty, asking for
            // 10 gives 4106.
            FBuffer.resize(std::max(FBuffer.size() * 2, FLength + count + 4096));
        }
        return FBuffer.data() + FLength;
    }

    void Put(const char* bytes, size_t count) {
        std::memcpy(Room(count), bytes, count);
        FLength += count;
    }

    void Put(const QByteArray& bytes) { Put(bytes.constData(), static_cast<size_t>(bytes.size())); }

    void AppendValue(const QVariant& value, TFieldType type) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            // \N is the load format's null marker.
            Put("\\N", 2);
            return;
        case QMetaType::QByteArray:
            // Read in place through constData instead of through toByteArray.
            AppendEscaped(*static_cast<const QByteArray*>(value.constData()));
            return;
        case QMetaType::LongLong:
            AppendInteger(value.toLongLong());
            return;
        case QMetaType::Int:
            AppendInteger(value.toInt());
            return;
        case QMetaType::Bool:
            Put(value.toBool() ? "1" : "0", 1);
            return;
        case QMetaType::Double:
            // Shortest round-trip form, so the value is written with no digits lost.
            Put(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1());
            return;
        case QMetaType::QDateTime:
            AppendDateTime(value.toDateTime(), type);
            return;
        case QMetaType::QDate:
            Put(value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
            return;
        case QMetaType::QTime:
            Put(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1());
            return;
        case QMetaType::QString:
            AppendText(*static_cast<const QString*>(value.constData()));
            return;
        default:
            // Any other type goes through its string form and is escaped as UTF-8 bytes.
            AppendEscaped(value.toString().toUtf8());
        }
    }

    void AppendDateTime(const QDateTime& value, TFieldType type) {
        if (!value.isValid()) {
            Put("\\N", 2);
            return;
        }
        // One calendar conversion for all three parts.
        const QDate d = value.date();
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        // Years outside 0..9999 do not fit four digits or are negative, so they use Qt's
        // formatting instead of PutDigits.
        if (year < 0 || year > 9999) {
            const char* format = type == ftDate   ? "yyyy-MM-dd"
                                 : type == ftTime ? "hh:mm:ss.zzz"
                                                  : "yyyy-MM-dd hh:mm:ss.zzz";
            Put(value.toString(QLatin1String(format)).toLatin1());
            return;
        }
        // Formatted by hand: the calendar's own formatting (or printf) costs more than the rest of
        // the row.
        const QTime t = value.time();
        // 32 bytes cover the longest form, yyyy-MM-dd hh:mm:ss.zzz, which is 23 characters.
        char* const text = Room(32);
        char* out = text;
        if (type != ftTime) {
            // Year 987 becomes 0987; a date field writes only the date part and a time field only
            // the time part.
            out = PutDigits(out, year, 4);
            *out++ = '-';
            out = PutDigits(out, month, 2);
            *out++ = '-';
            out = PutDigits(out, day, 2);
        }
        if (type != ftDate) {
            if (type != ftTime) {
                *out++ = ' ';
            }
            out = PutDigits(out, t.hour(), 2);
            *out++ = ':';
            out = PutDigits(out, t.minute(), 2);
            *out++ = ':';
            out = PutDigits(out, t.second(), 2);
            *out++ = '.';
            out = PutDigits(out, t.msec(), 3);
        }
        FLength += static_cast<size_t>(out - text);
    }

    void AppendInteger(qlonglong value) {
        // 24 bytes hold any 64-bit integer, whose longest form is 20 characters with the minus
        // sign.
        char* const text = Room(24);
        FLength += static_cast<size_t>(std::to_chars(text, text + 24, value).ptr - text);
    }

    // ASCII by hand with its escapes; each run of other characters through the UTF-8 encoder (the
    // escaped characters are all ASCII, and a UTF-8 sequence never contains an ASCII byte).
    void AppendText(QStringView text) {
        // Three bytes per UTF-16 unit is the most needed: an ASCII escape takes two, a BMP
        // character three in UTF-8, and a surrogate pair four for its two units.
        char* const start = Room(static_cast<size_t>(text.size()) * 3); // the most either way takes
        char* out = start;
        const char16_t* chars = text.utf16();
        for (qsizetype i = 0; i < text.size();) {
            const char16_t c = chars[i];
            if (c < 0x80) {
                // Most characters need no escape: one table look instead of the escape switch.
                if (kPlainAscii[c]) {
                    *out++ = static_cast<char>(c);
                } else {
                    // Example: a, tab, b becomes the four bytes a, backslash, t, b.
                    out = PutEscaped(out, static_cast<char>(c));
                }
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            // The whole run goes to the encoder at once, so both halves of a surrogate pair, each
            // at or above 0x80, stay together.
            while (end < text.size() && chars[end] >= 0x80) {
                ++end;
            }
            out = FUtf8.appendToBuffer(out, text.sliced(i, end - i));
            i = end;
        }
        FLength += static_cast<size_t>(out - start);
    }

    // Writes value as exactly width digits, zero-padded; the value fits.
    static char* PutDigits(char* out, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            // Digits are written right to left: 7 at width 2 gives 07.
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        return out + width;
    }

    // One byte, or its two-byte escape; out has room for two.
    static char* PutEscaped(char* out, char c) {
        char escaped = 0;
        switch (c) {
        case '\\':
            escaped = '\\';
            break;
        case '\t':
            escaped = 't';
            break;
        case '\n':
            escaped = 'n';
            break;
        case '\r':
            escaped = 'r';
            break;
        case '\0':
            escaped = '0';
            break;
        default:
            *out = c;
            return out + 1;
        }
        out[0] = '\\';
        out[1] = escaped;
        return out + 2;
    }

    void AppendEscaped(const QByteArray& bytes) {
        // Two bytes per input byte is the most an escape takes.
        char* const start = Room(static_cast<size_t>(bytes.size()) * 2);
        char* out = start;
        for (const char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            // Bytes at or above 0x80 pass through unchanged; only the five ASCII markers get
            // escapes.
            if (u >= 0x80 || kPlainAscii[u]) {
                *out++ = c;
            } else {
                out = PutEscaped(out, c);
            }
        }
        FLength += static_cast<size_t>(out - start);
    }

    const TVirtualTable& FTable;
    QStringEncoder FUtf8;
    int FRow = 0;
    std::vector<char> FBuffer; // the row being handed over: [FPos, FLength) is still to go
    size_t FLength = 0;
    size_t FPos = 0;
};

int InfileInit(void** state, const char* fileName, void* feeder) {
    (void)fileName;
    *state = feeder;
    // The handler with no feeder fails here, and InfileError then sees a null state and reports
    // the refusal.
    return feeder == nullptr ? 1 : 0;
}

int InfileRead(void* state, char* buffer, unsigned int length) {
    try {
        // Exceptions must not cross the C library's callback, so any exception becomes -1, a read
        // error.
        return static_cast<TRowFeeder*>(state)->Read(buffer, length);
    } catch (...) {
        return -1;
    }
}

void InfileEnd(void* state) {
    (void)state;
}

int InfileError(void* state, char* message, unsigned int length) {
    const char* text = state == nullptr ? kRefusal : "Could not produce the rows to load";
    if (length > 0) {
        std::snprintf(message, length, "%s", text);
    }
    return CR_UNKNOWN_ERROR;
}

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    // Backticks are doubled inside the quotes: a`b becomes `a``b`.
    quoted.replace(u'`', QLatin1String("``"));
    return u'`' + quoted + u'`';
}

} // namespace

void InstallRefusingInfileHandler(st_mysql* mysql) {
    // Null user data makes every LOAD DATA LOCAL outside TMysqlLoader::Load fail in InfileInit.
    mysql_set_local_infile_handler(mysql, InfileInit, InfileRead, InfileEnd, InfileError, nullptr);
}

void TMysqlLoader::Load(const QString& tableName, const TVirtualTable& table) {
    // &FConnection matches neither &FUnread nor any statement, so unread pipelined outcomes refuse
    // the load and a streaming statement must spill its rows.
    FConnection.CheckLinkFree(&FConnection);
    MYSQL* mysql = FConnection.Handle();
    QStringList columns;
    for (int i = 0; i < table.FieldCount(); ++i) {
        columns << QuoteIdentifier(table.Field(i).Name);
    }
    // Column names are quoted, while the table name goes in as given.
    const QByteArray sql =
        (QStringLiteral("LOAD DATA LOCAL INFILE 'pendrake-rows' INTO TABLE ") + tableName +
         QStringLiteral(" CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                        " LINES TERMINATED BY '\\n' (") +
         columns.join(u',') + u')')
            .toUtf8();
    // The feeder lives on the stack, so the handler pointing at it is valid only during the query
    // below.
    TRowFeeder feeder(table);
    mysql_set_local_infile_handler(mysql, InfileInit, InfileRead, InfileEnd, InfileError, &feeder);
    const int rc = mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size()));
    // The refusing handler is restored before rc is checked, so the feeder pointer never stays
    // installed, even on failure.
    InstallRefusingInfileHandler(mysql);
    if (rc != 0) {
        FConnection.RaiseError();
    }
    const unsigned warnings = mysql_warning_count(mysql);
    // Any warning, such as a truncated or converted value, makes the load fail with the first
    // warning.
    if (warnings > 0) {
        RaiseFirstWarning(warnings);
    }
}

void TMysqlLoader::RaiseFirstWarning(unsigned count) {
    MYSQL* mysql = FConnection.Handle();
    unsigned code = 0;
    QString message = QStringLiteral("unknown warning");
    if (mysql_query(mysql, "SHOW WARNINGS LIMIT 1") == 0) {
        if (MYSQL_RES* result = mysql_store_result(mysql)) {
            if (MYSQL_ROW row = mysql_fetch_row(result);
                row != nullptr && row[1] != nullptr && row[2] != nullptr) {
                // SHOW WARNINGS rows are Level, Code, Message, so the code and text sit in the
                // second and third columns.
                code = static_cast<unsigned>(QByteArray(row[1]).toUInt());
                message = QString::fromUtf8(row[2]);
            }
            mysql_free_result(result);
        }
    }
    // When the warnings cannot be read, code 0 and the message "unknown warning" are used.
    throw EUniError(static_cast<int>(code),
                    QStringLiteral("%1 (LOAD DATA reported %2 warning(s))").arg(message).arg(count));
}
