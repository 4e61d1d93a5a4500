#include "dac/mysql/UMysqlLoader.h"

#include "dac/UUniError.h"
#include "dac/UVirtualTable.h"
#include "dac/mysql/UMysqlConnection.h"

#include <QLocale>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>

namespace {

const char kRefusal[] = "LOAD DATA LOCAL is refused: rows are only sent from memory by the loader";

// Produces the load "file" row by row on the server's demand.
class TRowFeeder {
public:
    explicit TRowFeeder(const TVirtualTable& table) : FTable(table) {}

    int Read(char* buffer, unsigned int length) {
        unsigned int written = 0;
        while (written < length) {
            if (FPos == FPending.size() && !NextRow()) {
                break;
            }
            const qsizetype count = std::min<qsizetype>(length - written, FPending.size() - FPos);
            std::memcpy(buffer + written, FPending.constData() + FPos, static_cast<size_t>(count));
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
        FPending.truncate(0); // keeps the buffer for the next row
        FPos = 0;
        for (int field = 0; field < FTable.FieldCount(); ++field) {
            if (field > 0) {
                FPending += '\t';
            }
            AppendValue(FTable.Value(FRow, field), FTable.Field(field).DataType);
        }
        FPending += '\n';
        ++FRow;
        return true;
    }

    void AppendValue(const QVariant& value, TFieldType type) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            FPending += "\\N";
            return;
        case QMetaType::QByteArray:
            AppendEscaped(*static_cast<const QByteArray*>(value.constData()));
            return;
        case QMetaType::LongLong:
            AppendInteger(value.toLongLong());
            return;
        case QMetaType::Int:
            AppendInteger(value.toInt());
            return;
        case QMetaType::Bool:
            FPending += value.toBool() ? '1' : '0';
            return;
        case QMetaType::Double:
            FPending += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
            return;
        case QMetaType::QDateTime:
            AppendDateTime(value.toDateTime(), type);
            return;
        case QMetaType::QDate:
            FPending += value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
            return;
        case QMetaType::QTime:
            FPending += value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
            return;
        case QMetaType::QString:
            AppendText(*static_cast<const QString*>(value.constData()));
            return;
        default:
            AppendEscaped(value.toString().toUtf8());
        }
    }

    void AppendDateTime(const QDateTime& value, TFieldType type) {
        if (!value.isValid()) {
            FPending += "\\N";
            return;
        }
        // One calendar conversion for all three parts.
        const QDate d = value.date();
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        if (year < 0 || year > 9999) {
            const char* format = type == ftDate   ? "yyyy-MM-dd"
                                 : type == ftTime ? "hh:mm:ss.zzz"
                                                  : "yyyy-MM-dd hh:mm:ss.zzz";
            FPending += value.toString(QLatin1String(format)).toLatin1();
            return;
        }
        // Formatted by hand: every date of every row passes here, and the calendar's own formatting
        // (or printf) costs more than the rest of the row.
        const QTime t = value.time();
        char text[32];
        char* out = text;
        if (type != ftTime) {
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
        FPending.append(text, out - text);
    }

    void AppendInteger(qlonglong value) {
        char text[24];
        const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
        FPending.append(text, end.ptr - text);
    }

    // Plain ASCII goes in as it is; from the first character that needs an escape or more than one
    // byte on, the rest goes through the UTF-8 encoder.
    void AppendText(QStringView text) {
        const qsizetype at = FPending.size();
        FPending.resize(at + text.size());
        char* out = FPending.data() + at;
        qsizetype i = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 0x80 || EscapeOf(static_cast<char>(c)) != nullptr) {
                break;
            }
            out[i] = static_cast<char>(c);
        }
        FPending.truncate(at + i);
        if (i < text.size()) {
            AppendEscaped(text.mid(i).toUtf8());
        }
    }

    // Writes value as exactly width digits, zero-padded; the value fits.
    static char* PutDigits(char* out, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        return out + width;
    }

    static const char* EscapeOf(char c) {
        switch (c) {
        case '\\':
            return "\\\\";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\0':
            return "\\0";
        default:
            return nullptr;
        }
    }

    // Runs without special characters are copied at once.
    void AppendEscaped(const QByteArray& bytes) {
        qsizetype copied = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (const char* escape = EscapeOf(bytes.at(i))) {
                FPending.append(bytes.constData() + copied, i - copied);
                FPending += escape;
                copied = i + 1;
            }
        }
        FPending.append(bytes.constData() + copied, bytes.size() - copied);
    }

    const TVirtualTable& FTable;
    int FRow = 0;
    QByteArray FPending;
    qsizetype FPos = 0;
};

int InfileInit(void** state, const char* fileName, void* feeder) {
    (void)fileName;
    *state = feeder;
    return feeder == nullptr ? 1 : 0;
}

int InfileRead(void* state, char* buffer, unsigned int length) {
    try {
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
    quoted.replace(u'`', QLatin1String("``"));
    return u'`' + quoted + u'`';
}

} // namespace

void InstallRefusingInfileHandler(st_mysql* mysql) {
    mysql_set_local_infile_handler(mysql, InfileInit, InfileRead, InfileEnd, InfileError, nullptr);
}

void TMysqlLoader::Load(const QString& tableName, const TVirtualTable& table) {
    FConnection.CheckLinkFree(&FConnection);
    MYSQL* mysql = FConnection.Handle();
    QStringList columns;
    for (int i = 0; i < table.FieldCount(); ++i) {
        columns << QuoteIdentifier(table.Field(i).Name);
    }
    const QByteArray sql =
        (QStringLiteral("LOAD DATA LOCAL INFILE 'pendrake-rows' INTO TABLE ") + tableName +
         QStringLiteral(" CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                        " LINES TERMINATED BY '\\n' (") +
         columns.join(u',') + u')')
            .toUtf8();
    TRowFeeder feeder(table);
    mysql_set_local_infile_handler(mysql, InfileInit, InfileRead, InfileEnd, InfileError, &feeder);
    const int rc = mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size()));
    InstallRefusingInfileHandler(mysql);
    if (rc != 0) {
        FConnection.RaiseError();
    }
    const unsigned warnings = mysql_warning_count(mysql);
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
                code = static_cast<unsigned>(QByteArray(row[1]).toUInt());
                message = QString::fromUtf8(row[2]);
            }
            mysql_free_result(result);
        }
    }
    throw EUniError(static_cast<int>(code),
                    QStringLiteral("%1 (LOAD DATA reported %2 warning(s))").arg(message).arg(count));
}
