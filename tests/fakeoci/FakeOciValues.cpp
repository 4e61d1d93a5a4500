// Conversions of the fake client: script values into define buffers as the real client fills them,
// and bound elements into log texts, checking buffers, lengths and indicators on the way.

#include "FakeOciState.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cstring>

namespace fake {

namespace {

// A local timestamp for parsing script values: the zone offset is split into hours and minutes,
// and each part carries the offset's sign, so "-05:30" becomes -5 and -30.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    quint32 nanoseconds = 0;
    bool hasOffset = false;
    int offsetHours = 0, offsetMinutes = 0;
};

// Accepts "YYYY-MM-DD HH:MM:SS" with an optional fraction of 1 to 9 digits and an optional "
// +HH:MM" offset. Anything else gives nullopt. Only the digit counts are checked, not the ranges
// of the fields.
std::optional<Stamp> ParseStamp(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d{1,9}))?(?: "
                       "([+-])(\\d\\d):(\\d\\d))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    Stamp s{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()};
    // The fraction is padded on the right to nine digits, so ".5" gives 500000000 ns. A missing
    // fraction pads to "000000000", which gives 0.
    s.nanoseconds = m.captured(7).leftJustified(9, '0').toUInt();
    if (!m.captured(8).isEmpty()) {
        const int sign = m.captured(8) == "-" ? -1 : 1;
        s.hasOffset = true;
        s.offsetHours = sign * m.captured(9).toInt();
        s.offsetMinutes = sign * m.captured(10).toInt();
    }
    return s;
}

// The client renders NUMBER without a leading zero: 0.5 -> ".5".
QByteArray OracleNumberText(const QString& value) {
    // Only a leading zero before the point is dropped: "-0.25" becomes "-.25", while "0" and
    // "10.5" stay as they are.
    QString text = value;
    if (text.startsWith("0.")) {
        text.remove(0, 1);
    } else if (text.startsWith("-0.")) {
        text.remove(1, 1);
    }
    return text.toUtf8();
}

bool Is(ub2 code, std::initializer_list<ub2> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Variable-length data: copies what fits, reports truncation as the client does (ORA-01406).
void WriteBytes(const QByteArray& bytes, Define& d, std::size_t r, bool& truncated) {
    // Each row owns valueSize bytes of the define buffer, and rlen gets the copied length. On
    // overflow, ind holds the full length, or -2 when that length does not fit an sb2. For
    // example, "hello" into a 4-byte slot copies "hell" with rlen 4, ind 5 and rcode 1406. No
    // terminator is written, and truncated is only ever set here, never cleared.
    char* slot = static_cast<char*>(d.value) + r * static_cast<std::size_t>(d.valueSize);
    const auto size = static_cast<std::size_t>(bytes.size());
    const std::size_t room = static_cast<std::size_t>(d.valueSize);
    std::memcpy(slot, bytes.constData(), std::min(size, room));
    d.rlen[r] = static_cast<ub4>(std::min(size, room));
    // Without truncation, ind keeps the value WriteDefine stored before the call.
    if (size > room) {
        truncated = true;
        d.ind[r] = size > 32767 ? -2 : static_cast<sb2>(size);
        if (d.rcode != nullptr) {
            d.rcode[r] = 1406;
        }
    }
}

// For descriptor defines the buffer is an array of pointers, one per row. The pointer is copied
// out with memcpy rather than read through a cast. Callers treat a null result as a misuse of the
// define.
template <class T> T* DescriptorAt(const Define& d, std::size_t r, ub4 type) {
    void* pointer = nullptr;
    std::memcpy(&pointer, static_cast<char*>(d.value) + r * sizeof(void*), sizeof(void*));
    return As<T>(pointer, type, true);
}

// The column's type must be one that can be rendered as text, and a length array is required. On
// success it returns nullopt; otherwise it returns a message naming the misuse.
std::optional<QString> WriteText(const Column& c, const QString& value, Define& d, std::size_t r,
                                 bool& truncated) {
    if (!Is(c.dataType, {SQLT_CHR, SQLT_AFC, SQLT_NUM, SQLT_INTERVAL_YM, SQLT_INTERVAL_DS, SQLT_RDD,
                         SQLT_UROWID, SQLT_LNG, SQLT_CLOB, SQLT_BIN})) {
        return QStringLiteral("column %1 (%2) cannot be defined as text").arg(c.name, c.typeName);
    }
    if (d.rlen == nullptr) {
        return QStringLiteral("text define of %1 without a length array").arg(c.name);
    }
    // NUMBER columns lose the leading zero. CHAR is padded in characters to charSize before
    // encoding, so multibyte characters make it longer than charSize in bytes. RAW values are
    // script hex text, delivered as uppercase hex.
    QByteArray bytes = c.dataType == SQLT_NUM ? OracleNumberText(value) : value.toUtf8();
    if (c.dataType == SQLT_AFC) {
        bytes = value.leftJustified(c.charSize, ' ').toUtf8(); // CHAR comes blank-padded
    } else if (c.dataType == SQLT_BIN) {
        bytes = value.toUpper().toLatin1();
    }
    WriteBytes(bytes, d, r, truncated);
    return std::nullopt;
}

// Needs a DATE column, a slot of at least 7 bytes and a parsable value. The fraction and any
// offset are dropped.
std::optional<QString> WriteDate(const Column& c, const QString& value, Define& d, std::size_t r) {
    const std::optional<Stamp> s = ParseStamp(value);
    if (c.dataType != SQLT_DAT || d.valueSize < 7 || !s) {
        return QStringLiteral("DATE define of %1 (%2, value_sz %3, value %4)")
            .arg(c.name, c.typeName)
            .arg(d.valueSize)
            .arg(value);
    }
    auto* b = reinterpret_cast<unsigned char*>(static_cast<char*>(d.value) +
                                               r * static_cast<std::size_t>(d.valueSize));
    // The 7-byte layout is: century + 100, year in century + 100, month, day, hour + 1, minute +
    // 1, second + 1. For example, 2024-03-05 13:07:09 becomes 120 124 3 5 14 8 10.
    const unsigned char bytes[7] = {static_cast<unsigned char>(s->year / 100 + 100),
                                    static_cast<unsigned char>(s->year % 100 + 100),
                                    static_cast<unsigned char>(s->month),
                                    static_cast<unsigned char>(s->day),
                                    static_cast<unsigned char>(s->hour + 1),
                                    static_cast<unsigned char>(s->minute + 1),
                                    static_cast<unsigned char>(s->second + 1)};
    std::memcpy(b, bytes, 7);
    if (d.rlen != nullptr) {
        d.rlen[r] = 7;
    }
    return std::nullopt;
}

} // namespace

// Fills row r of a define from a script value, where nullopt means SQL NULL. Every path requires
// an indicator array. The define type picks the writer, and the column type must be compatible
// with it. It returns a message for a misused define and nullopt otherwise.
std::optional<QString> WriteDefine(const Column& c, const std::optional<QString>& value, Define& d,
                                   std::size_t r, bool& truncated) {
    if (d.ind == nullptr) {
        return QStringLiteral("define of %1 without an indicator array").arg(c.name);
    }
    // rcode is reset first, so a 1405 or 1406 left from an earlier fetch into the same row does
    // not linger.
    if (d.rcode != nullptr) {
        d.rcode[r] = 0;
    }
    // A NULL is accepted for any column and define type pairing, because no compatibility check
    // runs before this return.
    if (!value) {
        d.ind[r] = OCI_IND_NULL;
        if (d.rlen != nullptr) {
            d.rlen[r] = 0;
        }
        if (d.rcode != nullptr) {
            d.rcode[r] = 1405;
        }
        return std::nullopt;
    }
    d.ind[r] = OCI_IND_NOTNULL;
    const QString& v = *value;
    switch (d.dty) {
    case SQLT_CHR:
    case SQLT_LNG:
        return WriteText(c, v, d, r, truncated);
    case SQLT_BIN:
    case SQLT_LBI:
        if (!Is(c.dataType, {SQLT_BIN, SQLT_LBI, SQLT_BLOB}) || d.rlen == nullptr) {
            return QStringLiteral("column %1 (%2) cannot be defined as raw bytes").arg(c.name, c.typeName);
        }
        // Raw values are hex text in the script and are decoded to bytes before copying.
        WriteBytes(QByteArray::fromHex(v.toLatin1()), d, r, truncated);
        return std::nullopt;
    case SQLT_DAT:
        return WriteDate(c, v, d, r);
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: {
        // The descriptor type to expect follows the define's timestamp flavour.
        const ub4 descriptorType = d.dty == SQLT_TIMESTAMP ? 68 : d.dty == SQLT_TIMESTAMP_TZ ? 69 : 70;
        DateTime* target = DescriptorAt<DateTime>(d, r, descriptorType);
        const std::optional<Stamp> s = ParseStamp(v);
        // All four conditions must hold: the same timestamp type on both sides, a pointer-sized
        // element, a live descriptor for this row, and a parsable value. The offset is copied even
        // for plain TIMESTAMP, where it stays 0 unless the text carried one.
        if (c.dataType != d.dty || d.valueSize != static_cast<sb8>(sizeof(void*)) || target == nullptr ||
            !s) {
            return QStringLiteral(
                       "timestamp define of %1 (%2, value %3): needs a live descriptor of type %4 per row")
                .arg(c.name, c.typeName, v)
                .arg(descriptorType);
        }
        target->year = s->year, target->month = s->month, target->day = s->day;
        target->hour = s->hour, target->minute = s->minute, target->second = s->second;
        target->nanoseconds = s->nanoseconds;
        target->offsetHours = s->offsetHours, target->offsetMinutes = s->offsetMinutes;
        return std::nullopt;
    }
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE: {
        // A NUMBER column may also be fetched as a binary float or double. The slot must hold 4 or
        // 8 bytes respectively.
        if (!Is(c.dataType, {SQLT_IBFLOAT, SQLT_IBDOUBLE, SQLT_NUM}) ||
            d.valueSize < (d.dty == SQLT_BFLOAT ? 4 : 8)) {
            return QStringLiteral("column %1 (%2) cannot be defined as binary float").arg(c.name, c.typeName);
        }
        char* slot = static_cast<char*>(d.value) + r * static_cast<std::size_t>(d.valueSize);
        if (d.dty == SQLT_BFLOAT) {
            const float f = v.toFloat();
            std::memcpy(slot, &f, sizeof(f));
        } else {
            const double x = v.toDouble();
            std::memcpy(slot, &x, sizeof(x));
        }
        return std::nullopt;
    }
    case SQLT_CLOB:
    case SQLT_BLOB: {
        // Fills the row's locator as a non-temporary LOB. CLOB data is the value's UTF-8 and BLOB
        // data is the decoded hex. The nchar flag follows the column's character set form.
        Lob* lob = DescriptorAt<Lob>(d, r, OCI_DTYPE_LOB);
        const bool clob = d.dty == SQLT_CLOB;
        if (lob == nullptr || c.dataType != d.dty || d.valueSize != static_cast<sb8>(sizeof(void*))) {
            return QStringLiteral("LOB define of %1 (%2): needs a live LOB locator per row")
                .arg(c.name, c.typeName);
        }
        lob->temporary = false;
        lob->isClob = clob;
        lob->nchar = c.form == SQLCS_NCHAR;
        lob->data = clob ? v.toUtf8() : QByteArray::fromHex(v.toLatin1());
        return std::nullopt;
    }
    default:
        return QStringLiteral("define type %1 of column %2 is not supported").arg(d.dty).arg(c.name);
    }
}

// Renders row r of a bind for the log. When it cannot render, it sets problem and returns an empty
// string. The indicator must be exactly NULL or NOTNULL. A NULL row never reads the value buffer,
// and the element's length comes from alen, or is valueSize when there is none.
QString RenderBind(const Bind& b, ub4 r, QString& problem) {
    if (b.ind == nullptr) {
        problem = QStringLiteral("bind %1 without an indicator array").arg(b.name);
        return QString();
    }
    const sb2 ind = b.ind[r];
    if (ind != OCI_IND_NULL && ind != OCI_IND_NOTNULL) {
        problem = QStringLiteral("bind %1 row %2: indicator %3").arg(b.name).arg(r).arg(ind);
        return QString();
    }
    if (ind == OCI_IND_NULL) {
        return QStringLiteral("NULL");
    }
    const char* slot = static_cast<const char*>(b.value) +
                       static_cast<std::size_t>(r) * static_cast<std::size_t>(b.valueSize);
    const ub4 length = b.alen != nullptr ? b.alen[r] : static_cast<ub4>(b.valueSize);
    if (static_cast<sb8>(length) > b.valueSize) {
        problem = QStringLiteral("bind %1 row %2: length %3 exceeds value_sz %4")
                      .arg(b.name)
                      .arg(r)
                      .arg(length)
                      .arg(b.valueSize);
        return QString();
    }
    switch (b.dty) {
    // Decoding serves only to report text that is not UTF-8. The raw bytes are still rendered, and
    // the problem is reported alongside them.
    case SQLT_CHR: {
        const QByteArray bytes(slot, length);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            problem = QStringLiteral("bind %1 row %2: text is not UTF-8").arg(b.name).arg(r);
        }
        return QLatin1Char('\'') + Escape(bytes) + QLatin1Char('\'');
    }
    // Only 8- and 4-byte integers are known. alen plays no part here.
    case SQLT_INT: {
        if (b.valueSize == 8) {
            qint64 v;
            std::memcpy(&v, slot, 8);
            return QString::number(v);
        }
        if (b.valueSize == 4) {
            qint32 v;
            std::memcpy(&v, slot, 4);
            return QString::number(v);
        }
        problem = QStringLiteral("bind %1: integer of %2 bytes").arg(b.name).arg(b.valueSize);
        return QString();
    }
    case SQLT_FLT:
    // Always reads 8 bytes as a double. Seventeen significant digits are enough to tell any two
    // doubles apart.
    case SQLT_BDOUBLE: {
        double v;
        std::memcpy(&v, slot, 8);
        return QString::number(v, 'g', 17);
    }
    case SQLT_DAT: {
        const auto* d = reinterpret_cast<const unsigned char*>(slot);
        // This reverses the layout used by WriteDate and checks only the month, day and time
        // bytes. For example, 120 124 3 5 14 8 10 gives "2024-03-05 13:07:09".
        if (length != 7 || d[2] < 1 || d[2] > 12 || d[3] < 1 || d[3] > 31 || d[4] < 1 || d[4] > 24 ||
            d[5] < 1 || d[5] > 60 || d[6] < 1 || d[6] > 60) {
            problem = QStringLiteral("bind %1 row %2: malformed DATE").arg(b.name).arg(r);
            return QString();
        }
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", (d[0] - 100) * 100 + d[1] - 100, d[2], d[3],
                                 d[4] - 1, d[5] - 1, d[6] - 1);
    }
    case SQLT_BIN:
        return QStringLiteral("hex:") + QString::fromLatin1(QByteArray(slot, length).toHex().toUpper());
    case SQLT_CLOB:
    case SQLT_BLOB: {
        void* pointer = nullptr;
        std::memcpy(&pointer, slot, sizeof(void*));
        const Lob* lob = As<Lob>(pointer, OCI_DTYPE_LOB, true);
        // LOB binds must be pointer-sized and point to a live temporary locator. A CLOB renders as
        // escaped text and a BLOB as uppercase hex.
        if (b.valueSize != static_cast<sb8>(sizeof(void*)) || lob == nullptr || !lob->temporary) {
            problem = QStringLiteral("bind %1 row %2: not a live temporary LOB locator").arg(b.name).arg(r);
            return QString();
        }
        return b.dty == SQLT_CLOB
                   ? QStringLiteral("clob:'") + Escape(lob->data) + QLatin1Char('\'')
                   : QStringLiteral("blob:") + QString::fromLatin1(lob->data.toHex().toUpper());
    }
    default:
        problem = QStringLiteral("bind %1: type %2 is not supported").arg(b.name).arg(b.dty);
        return QString();
    }
}

// Runs the same indicator and length checks as RenderBind without rendering anything. An empty
// string means the row passed.
QString CheckBind(const Bind& b, ub4 r) {
    if (b.ind == nullptr) {
        return QStringLiteral("bind %1 without an indicator array").arg(b.name);
    }
    const sb2 ind = b.ind[r];
    if (ind != OCI_IND_NULL && ind != OCI_IND_NOTNULL) {
        return QStringLiteral("bind %1 row %2: indicator %3").arg(b.name).arg(r).arg(ind);
    }
    const ub4 length = b.alen != nullptr ? b.alen[r] : static_cast<ub4>(b.valueSize);
    if (ind == OCI_IND_NOTNULL && static_cast<sb8>(length) > b.valueSize) {
        return QStringLiteral("bind %1 row %2: length %3 exceeds value_sz %4")
            .arg(b.name)
            .arg(r)
            .arg(length)
            .arg(b.valueSize);
    }
    // Touches the element's last byte: a buffer that moved or shrank faults under ASan.
    if (ind == OCI_IND_NOTNULL && b.valueSize > 0) {
        // The read is volatile so it is not optimised away. It reaches the element's last byte
        // even when alen is shorter.
        volatile char last = static_cast<const char*>(
            b.value)[static_cast<std::size_t>(r) * static_cast<std::size_t>(b.valueSize) +
                     static_cast<std::size_t>(b.valueSize) - 1];
        (void)last;
    }
    return QString();
}

} // namespace fake
