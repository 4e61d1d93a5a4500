/*
 * Turns one TUniParam's values for a range of rows into the arrays an Oracle named bind reads.
 * Fill first picks a single bind kind for the whole range, promoting long text or binary values to
 * temporary LOBs. It then fills FData with count slots of FValueSize bytes, FInd with one
 * indicator per row and FLen with each row's byte length. BindTo hands those arrays to BindByName2
 * under the placeholder built in the constructor. Fill has to run before BindTo, and because Fill
 * may reallocate the arrays, BindTo compares its saved state and rebinds when anything moved.
 * Temporary LOBs belong to the bind and are freed on the next Fill or on destruction.
 */
#include "dac/oracle/UOracleBind.h"

#include "dac/UUniQuery.h"
#include "dac/oracle/UOracleConnection.h"

#include <QDateTime>
#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <limits>

using namespace oci;

namespace {

bool IsTextLob(TFieldType type) {
    return type == ftMemo || type == ftWideMemo || type == ftFmtMemo || type == ftOraClob;
}

bool IsBinaryLob(TFieldType type) {
    return type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

// A LOB-typed parameter pulls values across: an Int of 5 on an ftMemo parameter becomes Text, and
// a QString on an ftBlob parameter becomes Binary, so every element later matches the LOB kind
// Fill may promote to.
TOracleBindKind KindOfValue(const QVariant& value, bool textLob, bool binaryLob) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return binaryLob ? TOracleBindKind::Binary : TOracleBindKind::Text;
    case QMetaType::QByteArray:
        return textLob ? TOracleBindKind::Text : TOracleBindKind::Binary;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return textLob || binaryLob ? TOracleBindKind::Text : TOracleBindKind::Integer;
    case QMetaType::ULongLong:
        // The SQLT_INT slot holds a qint64, so an unsigned value above its maximum goes as decimal
        // text: 2^63 is sent as "9223372036854775808".
        return textLob || binaryLob || value.toULongLong() > std::numeric_limits<qint64>::max()
                   ? TOracleBindKind::Text
                   : TOracleBindKind::Integer;
    case QMetaType::QDateTime:
        // A DATE holds no fraction: times with milliseconds travel as text for TIMESTAMP columns.
        return value.toDateTime().time().msec() == 0 ? TOracleBindKind::Date : TOracleBindKind::Text;
    // A QDate is encoded by FillDate through toDateTime, so it binds as midnight of that day.
    case QMetaType::QDate:
        return TOracleBindKind::Date;
    // Doubles, floats and every other type travel as text, written by TextOf.
    default:
        return TOracleBindKind::Text;
    }
}

// The kind every element of the range can be bound as; mixed kinds fall back to text.
TOracleBindKind KindOf(const TUniParam& param, int first, int count) {
    const bool textLob = IsTextLob(param.DataType);
    const bool binaryLob = IsBinaryLob(param.DataType);
    bool found = false;
    TOracleBindKind kind = TOracleBindKind::Text;
    for (int i = first; i < first + count; ++i) {
        const QVariant& value = param.ValueItem(i);
        // A text item counts toward the kind even when its QVariant is invalid, because its bytes
        // come from TextItem.
        if (!value.isValid() && !param.IsTextItem(i)) {
            continue;
        }
        const TOracleBindKind k = param.IsTextItem(i)
                                      ? (binaryLob ? TOracleBindKind::Binary : TOracleBindKind::Text)
                                      : KindOfValue(value, textLob, binaryLob);
        if (found && k != kind) {
            return TOracleBindKind::Text;
        }
        kind = k;
        found = true;
    }
    if (found) {
        return kind;
    }
    if (binaryLob || param.DataType == ftBytes || param.DataType == ftVarBytes) {
        return TOracleBindKind::Binary;
    }
    return IsIntegerFieldType(param.DataType) || param.DataType == ftBoolean ? TOracleBindKind::Integer
                                                                             : TOracleBindKind::Text;
}

// Doubles use the shortest text that reads back as the same value, so 0.1 becomes "0.1" rather
// than 17 digits. Milliseconds are written only when they are nonzero, and a bool becomes "1" or
// "0".
QString TextOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() == 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                                 : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// One element as bytes: raw (QByteArray) or text to be encoded as UTF-8.
struct TElementBytes {
    const char* Raw = nullptr;
    qsizetype RawSize = 0;
    QStringView Text;
    bool IsRaw = false;
};

// Element i of param; false for a null element.
bool ElementBytes(const TUniParam& param, int i, QString& scratch, TElementBytes& result) {
    // Reset first so that IsRaw and Raw from the previous element cannot carry over into a text
    // element.
    result = {};
    if (param.IsTextItem(i)) {
        const QByteArrayView bytes = param.TextItem(i); // UTF-8 already
        result.Raw = bytes.data();
        result.RawSize = bytes.size();
        result.IsRaw = true;
        return true;
    }
    const QVariant& value = param.ValueItem(i);
    if (!value.isValid()) {
        return false;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        // Reads the QByteArray through constData so Raw points into the variant's own storage, not
        // into a temporary copy that would be destroyed at the end of the statement.
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        result.Raw = bytes->constData();
        result.RawSize = bytes->size();
        result.IsRaw = true;
    } else if (value.typeId() == QMetaType::QString) {
        result.Text = *static_cast<const QString*>(value.constData());
    } else {
        scratch = TextOf(value);
        result.Text = scratch;
    }
    return true;
}

// Exact UTF-8 size of text (an unpaired surrogate counts as the 3-byte replacement character).
qsizetype Utf8Length(QStringView text) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            length += 4;
            ++i;
        } else {
            length += 3;
        }
    }
    return length;
}

qsizetype SizeOf(const TElementBytes& e) {
    return e.IsRaw ? e.RawSize : Utf8Length(e.Text);
}

// Writes the element at dst (room for SizeOf(e) bytes); returns the bytes written.
qsizetype WriteTo(const TElementBytes& e, char* dst) {
    if (e.IsRaw) {
        if (e.RawSize > 0) {
            std::memcpy(dst, e.Raw, static_cast<size_t>(e.RawSize));
        }
        return e.RawSize;
    }
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    return encoder.appendToBuffer(dst, e.Text) - dst;
}

// The buffer size for the elements of the range: the largest element size in bytes, exact above
// limit, an upper bound below it (a text of n UTF-16 units takes at most 3n bytes in UTF-8: only texts
// that might pass the limit are measured).
qsizetype MaxBytes(const TUniParam& param, int first, int count, qsizetype limit) {
    qsizetype result = 0;
    QString scratch;
    TElementBytes e;
    for (int i = first; i < first + count; ++i) {
        if (!ElementBytes(param, i, scratch, e)) {
            continue;
        }
        const qsizetype bound = e.IsRaw ? e.RawSize : e.Text.size() * 3;
        result = std::max(result, bound <= limit ? bound : SizeOf(e));
    }
    return result;
}

} // namespace

// A plain name is used as it stands, so "id" gives ":id"; any other name is double-quoted, so "my
// col" gives ":\"my col\"". A name that already starts with a quote is used unchanged, and an
// empty name ends up quoted.
TOracleBind::TOracleBind(const QString& name) : FName(name) {
    // Checked by hand: a statement that is prepared for every row makes its binds for every row.
    const bool plain = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'$' || c == u'#';
    });
    const bool asIs = name.startsWith(QLatin1Char('"')) || plain;
    FPlaceholder = (QStringLiteral(":") + (asIs ? name : QStringLiteral("\"%1\"").arg(name))).toUtf8();
}

TOracleBind::~TOracleBind() {
    FreeLobs();
}

// A slot size of 0 becomes 1, so an all-null text range with count 3 still gets 3 bytes and
// distinct slot addresses. FLen, not the slot size, tells the library how many bytes to read from
// each slot.
void TOracleBind::Resize(int count, std::size_t valueSize) {
    FValueSize = std::max<std::size_t>(valueSize, 1);
    FData.resize(static_cast<std::size_t>(count) * FValueSize);
    FInd.resize(static_cast<std::size_t>(count));
    FLen.resize(static_cast<std::size_t>(count));
}

void TOracleBind::Fill(TOracleConnection& connection, const TUniParam& param, int first, int count) {
    // The previous range's temporary LOBs are freed before anything else, since the arrays are
    // about to be rebuilt for the new range.
    FreeLobs();
    FNational = param.National;
    FKind = KindOf(param, first, count);
    qsizetype maxBytes = 0;
    if (FKind == TOracleBindKind::Text) {
        maxBytes = MaxBytes(param, first, count, MaxTextBytes);
        if (maxBytes > MaxTextBytes) {
            FKind = TOracleBindKind::Clob;
        }
    } else if (FKind == TOracleBindKind::Binary) {
        maxBytes = MaxBytes(param, first, count, MaxBinaryBytes);
        if (maxBytes > MaxBinaryBytes) {
            FKind = TOracleBindKind::Blob;
        }
    }
    switch (FKind) {
    case TOracleBindKind::Text:
        FillText(param, first, count, maxBytes);
        break;
    case TOracleBindKind::Integer:
        FillInteger(param, first, count);
        break;
    case TOracleBindKind::Date:
        FillDate(param, first, count);
        break;
    // FillText sets SQLT_CHR, so the SQLT_BIN override has to come after it; the byte copying is
    // the same for both kinds.
    case TOracleBindKind::Binary:
        FillText(param, first, count, maxBytes);
        FDty = SQLT_BIN;
        break;
    case TOracleBindKind::Clob:
    case TOracleBindKind::Blob:
        // Set before FillLobs, which reads Api and the handles from it; FreeLobs also uses a
        // non-null FLobConnection to tell that LOBs exist.
        FLobConnection = &connection;
        FillLobs(param, first, count);
        break;
    }
}

void TOracleBind::FillText(const TUniParam& param, int first, int count, qsizetype maxBytes) {
    FDty = SQLT_CHR;
    Resize(count, static_cast<std::size_t>(maxBytes));
    QString scratch;
    TElementBytes e;
    for (int i = 0; i < count; ++i) {
        const bool present = ElementBytes(param, first + i, scratch, e);
        FInd[i] = present ? OCI_IND_NOTNULL : OCI_IND_NULL;
        // Row i occupies bytes [i*FValueSize, (i+1)*FValueSize). A null row gets length 0 and the
        // NULL indicator, and its slot bytes are left as they were.
        FLen[i] = present ? static_cast<ub4>(WriteTo(e, &FData[i * FValueSize])) : 0;
    }
}

void TOracleBind::FillInteger(const TUniParam& param, int first, int count) {
    FDty = SQLT_INT;
    Resize(count, sizeof(qint64));
    for (int i = 0; i < count; ++i) {
        const QVariant& value = param.ValueItem(first + i); // text elements make the kind Text
        const qint64 number =
            value.typeId() == QMetaType::Bool ? (value.toBool() ? 1 : 0) : value.toLongLong();
        std::memcpy(&FData[i * FValueSize], &number, sizeof(number));
        FInd[i] = value.isValid() ? OCI_IND_NOTNULL : OCI_IND_NULL;
        FLen[i] = sizeof(number);
    }
}

void TOracleBind::FillDate(const TUniParam& param, int first, int count) {
    FDty = SQLT_DAT;
    // The 7-byte SQLT_DAT layout is century+100, year-in-century+100, month, day, hour+1,
    // minute+1, second+1. Year 1 gives 100,101 and year 9999 gives 199,199, while 13:05:09 gives
    // 14,6,10. Milliseconds are dropped, which is why KindOfValue sends values with a fraction as
    // text.
    Resize(count, 7);
    for (int i = 0; i < count; ++i) {
        const QVariant& value = param.ValueItem(first + i); // text elements make the kind Text
        FInd[i] = value.isValid() ? OCI_IND_NOTNULL : OCI_IND_NULL;
        FLen[i] = 7;
        if (!value.isValid()) {
            continue;
        }
        const QDateTime dt = value.toDateTime();
        const int year = dt.date().year();
        // Years outside 1..9999 do not fit this encoding and are rejected before any byte is
        // written.
        if (year < 1 || year > 9999) {
            throw EUniError(
                0, QStringLiteral("Date out of range for parameter %1: %2").arg(FName, TextOf(value)));
        }
        auto* d = reinterpret_cast<unsigned char*>(&FData[i * FValueSize]);
        d[0] = static_cast<unsigned char>(year / 100 + 100);
        d[1] = static_cast<unsigned char>(year % 100 + 100);
        d[2] = static_cast<unsigned char>(dt.date().month());
        d[3] = static_cast<unsigned char>(dt.date().day());
        d[4] = static_cast<unsigned char>(dt.time().hour() + 1);
        d[5] = static_cast<unsigned char>(dt.time().minute() + 1);
        d[6] = static_cast<unsigned char>(dt.time().second() + 1);
    }
}

void TOracleBind::FillLobs(const TUniParam& param, int first, int count) {
    const bool isClob = FKind == TOracleBindKind::Clob;
    FDty = isClob ? SQLT_CLOB : SQLT_BLOB;
    Resize(count, sizeof(OCILobLocator*));
    // One locator pointer per slot, because SQLT_CLOB and SQLT_BLOB binds read an array of locator
    // pointers. Null rows keep the zeroed slot and no locator.
    FLobs.assign(static_cast<std::size_t>(count), nullptr);
    const TOciApi& api = FLobConnection->Api();
    QString scratch;
    TElementBytes element;
    for (int i = 0; i < count; ++i) {
        const bool present = ElementBytes(param, first + i, scratch, element);
        FInd[i] = present ? OCI_IND_NOTNULL : OCI_IND_NULL;
        FLen[i] = sizeof(OCILobLocator*);
        std::memset(&FData[i * FValueSize], 0, FValueSize);
        if (!present) {
            continue;
        }
        // Raw bytes are wrapped without copying, while text is encoded to UTF-8 into a new array.
        const QByteArray bytes =
            element.IsRaw ? QByteArray::fromRawData(element.Raw, element.RawSize) : element.Text.toUtf8();
        OCILobLocator* lob = nullptr;
        const sword rc = api.DescriptorAlloc(FLobConnection->Env(), reinterpret_cast<void**>(&lob),
                                             OCI_DTYPE_LOB, 0, nullptr);
        if (rc != OCI_SUCCESS) {
            throw FLobConnection->ErrorOf(FLobConnection->Env(), OCI_HTYPE_ENV, rc);
        }
        // Stored in FLobs before the checked calls, so a throw from LobCreateTemporary or
        // LobWrite2 still leaves the locator for FreeLobs to release.
        FLobs[i] = lob;
        std::memcpy(&FData[i * FValueSize], &lob, sizeof(lob));
        FLobConnection->Check(api.LobCreateTemporary(FLobConnection->SvcCtx(), FLobConnection->Error(), lob,
                                                     0, Form(), isClob ? OCI_TEMP_CLOB : OCI_TEMP_BLOB, 0,
                                                     OCI_DURATION_SESSION));
        // An empty value is bound as an empty temporary LOB, with no write.
        if (bytes.isEmpty()) {
            continue;
        }
        // The whole value is written in one piece at offset 1, the first position of a LOB. The
        // amount is given in bytes, with charAmount left at 0.
        oraub8 byteAmount = static_cast<oraub8>(bytes.size());
        oraub8 charAmount = 0;
        FLobConnection->Check(api.LobWrite2(FLobConnection->SvcCtx(), FLobConnection->Error(), lob,
                                            &byteAmount, &charAmount, 1, const_cast<char*>(bytes.constData()),
                                            static_cast<oraub8>(bytes.size()), OCI_ONE_PIECE, nullptr,
                                            nullptr, 0, Form()));
    }
}

// Only a Fill that made LOBs sets FLobConnection, so for every other kind this returns at once.
// Each locator's temporary LOB is freed before its descriptor.
void TOracleBind::FreeLobs() {
    if (FLobConnection == nullptr) {
        return;
    }
    const TOciApi& api = FLobConnection->Api();
    for (OCILobLocator*& lob : FLobs) {
        if (lob != nullptr) {
            api.LobFreeTemporary(FLobConnection->SvcCtx(), FLobConnection->Error(), lob);
            api.DescriptorFree(lob, OCI_DTYPE_LOB);
            lob = nullptr;
        }
    }
    FLobs.clear();
    FLobConnection = nullptr;
}

// The national form applies only to text and CLOB binds; Binary, Integer, Date and BLOB binds
// always use the database set.
ub1 TOracleBind::Form() const {
    const bool text = FKind == TOracleBindKind::Text || FKind == TOracleBindKind::Clob;
    return FNational && text ? SQLCS_NCHAR : SQLCS_IMPLICIT;
}

void TOracleBind::BindTo(TOracleConnection& connection, OCIStmt* statement) {
    // Captures everything BindByName2 receives. Resize may reallocate FData, FInd or FLen, which
    // changes the pointers here and forces a rebind; an identical state on the same statement
    // skips the call.
    const TBoundState state{statement,   FData.data(), static_cast<sb8>(FValueSize), FDty, Form(),
                            FInd.data(), FLen.data()};
    if (FBind != nullptr && state == FBound) {
        return;
    }
    if (FBound.Statement != statement) {
        // Resetting FBind makes BindByName2 create a new handle instead of being handed one that
        // belongs to another statement.
        FBind = nullptr; // bind handles belong to the statement they were made for
    }
    connection.Check(connection.Api().BindByName2(
        statement, &FBind, connection.Error(), reinterpret_cast<const OraText*>(FPlaceholder.constData()),
        static_cast<sb4>(FPlaceholder.size()), FData.data(), static_cast<sb8>(FValueSize), FDty, FInd.data(),
        FLen.data(), nullptr, 0, nullptr, OCI_DEFAULT));
    // Set after each bind: a bind starts in the database set.
    if (state.Form == SQLCS_NCHAR) {
        ub1 form = SQLCS_NCHAR;
        connection.Check(connection.Api().AttrSet(FBind, OCI_HTYPE_BIND, &form, sizeof(form),
                                                  OCI_ATTR_CHARSET_FORM, connection.Error()));
    }
    // Saved only after the bind and the charset attribute have succeeded, so a call that threw is
    // retried in full next time.
    FBound = state;
}
