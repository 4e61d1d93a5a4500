// Expressions of the catalog's statements: bound elements as the server receives them (texts through
// the database character set unless bound in the national form), literals and the conversion
// functions Pendrake writes around binds.

#include "FakeOciRun.h"

#include <QDateTime>
#include <QStringDecoder>
#include <cstring>

namespace fake {

namespace {

// Finds the bind for a placeholder name in the statement's bind map and returns the element the
// map points to. A name with no bind throws error 1008, so a statement with any unbound
// placeholder fails when that placeholder is evaluated.
const Bind& BindOf(const Stmt& stmt, const QString& name) {
    auto it = stmt.binds.find(name);
    if (it == stmt.binds.end()) {
        throw SqlFail(1008, "not all variables bound");
    }
    return *it->second;
}

// Decodes the bytes as UTF-8. Only a non-national text is then passed through ThroughCharset with
// the catalog's database character set, so a national text keeps every character it decoded to.
Value TextValue(const QByteArray& bytes, bool national) {
    Value v;
    v.type = Value::Text;
    v.text = QString::fromUtf8(bytes);
    v.national = national;
    if (!national) {
        v.text = ThroughCharset(v.text, Catalog::Get().DatabaseCharset());
    }
    return v;
}

// Reads element r of a bind array: it starts at value + r * valueSize, and its length comes from
// the alen array when one was bound, else it is the full element size. For example, valueSize 100
// and r 2 read from byte 200. A NULL indicator, and any data type not listed below, gives the
// default-constructed Value, the same value Evaluate returns for a NULL literal.
Value BindValue(const Bind& b, ub4 r) {
    Value v;
    if (b.ind[r] == OCI_IND_NULL) {
        return v;
    }
    const char* slot = static_cast<const char*>(b.value) +
                       static_cast<std::size_t>(r) * static_cast<std::size_t>(b.valueSize);
    const ub4 length = b.alen != nullptr ? b.alen[r] : static_cast<ub4>(b.valueSize);
    switch (b.dty) {
    case SQLT_CHR:
        v = TextValue(QByteArray(slot, length), b.form == SQLCS_NCHAR);
        // A character bind is flagged longBind when its actual length exceeds 4000 bytes.
        v.longBind = length > 4000;
        return v;
    case SQLT_INT: {
        qint64 n = 0;
        // An integer element of 4 bytes is widened from qint32; any other size is read as 8 bytes.
        // memcpy avoids unaligned reads, and the number is kept as decimal text, like numeric
        // literals.
        if (b.valueSize == 4) {
            qint32 small = 0;
            std::memcpy(&small, slot, 4);
            n = small;
        } else {
            std::memcpy(&n, slot, 8);
        }
        v.type = Value::Number;
        v.text = QString::number(n);
        return v;
    }
    case SQLT_FLT:
    // Both float types are read as an 8-byte double into real.
    case SQLT_BDOUBLE:
        v.type = Value::Double;
        std::memcpy(&v.real, slot, 8);
        return v;
    case SQLT_DAT: {
        const auto* d = reinterpret_cast<const unsigned char*>(slot);
        v.type = Value::DateTime;
        v.dateOnly = true;
        // The seven bytes hold century + 100, year-in-century + 100, month, day, and hour, minute
        // and second each + 1. For example, bytes 120 and 124 give (120 - 100) * 100 + 124 - 100 =
        // 2024.
        v.stamp.year = (d[0] - 100) * 100 + d[1] - 100;
        v.stamp.month = d[2], v.stamp.day = d[3];
        v.stamp.hour = d[4] - 1, v.stamp.minute = d[5] - 1, v.stamp.second = d[6] - 1;
        return v;
    }
    case SQLT_BIN:
        v.type = Value::Bytes;
        v.bytes = QByteArray(slot, length);
        return v;
    case SQLT_CLOB:
    case SQLT_BLOB: {
        // A LOB bind element holds a locator pointer, copied out with memcpy and accepted only if
        // it is a live LOB descriptor.
        void* pointer = nullptr;
        std::memcpy(&pointer, slot, sizeof(void*));
        const Lob* lob = As<Lob>(pointer, OCI_DTYPE_LOB, true);
        if (lob == nullptr) {
            return v; // RenderBind reports the dead locator
        }
        // A CLOB's national flag comes from its locator's nchar, not from the bind's form. Either
        // kind of LOB value is marked lob.
        if (b.dty == SQLT_CLOB) {
            v = TextValue(lob->data, lob->nchar);
        } else {
            v.type = Value::Bytes;
            v.bytes = lob->data;
        }
        v.lob = true;
        return v;
    }
    default:
        return v;
    }
}

// Only character and CLOB binds take part in the national-form check in Evaluate.
bool IsTextBind(const Bind& b) {
    return b.dty == SQLT_CHR || b.dty == SQLT_CLOB;
}

// A non-NULL CLOB is national when its locator was created nchar; the locator for row r sits at
// value + r * sizeof(void*). A dead locator counts as not national. Every other bind, and a NULL
// CLOB, uses the form set through OCI_ATTR_CHARSET_FORM.
bool BoundNational(const Bind& b, ub4 r) {
    if (b.dty != SQLT_CLOB || b.ind[r] == OCI_IND_NULL) {
        return b.form == SQLCS_NCHAR;
    }
    void* pointer = nullptr;
    std::memcpy(&pointer, static_cast<const char*>(b.value) + static_cast<std::size_t>(r) * sizeof(void*),
                sizeof(void*));
    const Lob* lob = As<Lob>(pointer, OCI_DTYPE_LOB, true);
    return lob != nullptr && lob->nchar;
}

// Serves TO_DATE, TO_TIMESTAMP and TO_TIMESTAMP_TZ. NULL input and empty text both give NULL, and
// a value that is already a date-time passes through unchanged. Anything else is parsed with a
// mask; both TIMESTAMP forms parse with timestamp set, and only TO_DATE marks its result dateOnly.
Value DateFunction(Stmt& stmt, const Expr& e, ub4 row, const CatTable* table) {
    const Value input = Evaluate(stmt, e.args.at(0), row, table, nullptr);
    if (input.type == Value::Null || (input.type == Value::Text && input.text.isEmpty())) {
        return Value{};
    }
    if (input.type == Value::DateTime) {
        return input;
    }
    const bool timestamp = e.text != "TO_DATE";
    const Nls& nls = SessionNls(stmt);
    // The second argument's literal text wins as the mask. Without one, TO_DATE uses the session's
    // date format, TO_TIMESTAMP its timestamp format, and TO_TIMESTAMP_TZ its timestamp-with-zone
    // format.
    const QString mask = e.args.size() > 1          ? e.args[1].text
                         : e.text == "TO_DATE"      ? nls.dateFormat
                         : e.text == "TO_TIMESTAMP" ? nls.timestampFormat
                                                    : nls.timestampTzFormat;
    Value v;
    v.type = Value::DateTime;
    v.stamp = ParseDateText(input.type == Value::Text ? input.text : input.text, mask, timestamp);
    v.dateOnly = !timestamp;
    return v;
}

// UNISTR's argument: \XXXX is one UTF-16 code unit, \\ a backslash.
QString Unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\\') {
            out += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'\\') {
            out += u'\\';
            ++i;
        } else {
            // The four characters after a lone backslash are read as hex, and fewer than four or a
            // non-hex digit throws error 30186. For example, "\00e9" becomes the single unit
            // U+00E9, and i skips the four digits.
            bool ok = false;
            const uint unit = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok || i + 4 >= text.size()) {
                throw SqlFail(30186, "'\\' must be followed by four hexadecimal characters or another '\\'");
            }
            out += QChar(static_cast<char16_t>(unit));
            i += 4;
        }
    }
    return out;
}

// Concatenation (a NULL is an empty text; national when either side is), CHR, NCHR and UNISTR.
Value TextFunction(Stmt& stmt, const Expr& e, ub4 row, const CatTable* table) {
    // Both operands are evaluated without a target column, so binds inside a concatenation never
    // face the national-form check. Two NULLs give an empty text, not NULL.
    if (e.text == "||") {
        const Value left = Evaluate(stmt, e.args.at(0), row, table, nullptr);
        const Value right = Evaluate(stmt, e.args.at(1), row, table, nullptr);
        Value v;
        v.type = Value::Text;
        v.text = (left.type == Value::Null ? QString() : left.text) +
                 (right.type == Value::Null ? QString() : right.text);
        v.national = left.national || right.national;
        return v;
    }
    const Value arg = Evaluate(stmt, e.args.at(0), row, table, nullptr);
    if (arg.type == Value::Null) {
        return Value{};
    }
    Value v;
    v.type = Value::Text;
    // NCHR and UNISTR results are national; CHR's result is not.
    v.national = e.text != "CHR";
    if (e.text == "UNISTR") {
        v.text = Unescaped(arg.text);
    } else {
        // CHR and NCHR read the argument's text as a decimal code and yield one UTF-16 unit, so
        // CHR(65) gives "A"; text that is not a number gives unit 0. CHR's character then goes
        // through the database character set.
        v.text = QChar(static_cast<char16_t>(arg.text.toUInt()));
        if (!v.national) {
            v.text = ThroughCharset(v.text, Catalog::Get().DatabaseCharset());
        }
    }
    return v;
}

// Dispatches on the function name in e.text. CAST evaluates its first argument into the same
// target and ignores the type named. SYSDATE and SYSTIMESTAMP take the current UTC time to whole
// seconds. EMPTY_CLOB and EMPTY_BLOB give the default Value, and any other name is recorded as a
// violation and then throws error 904.
Value Function(Stmt& stmt, const Expr& e, ub4 row, const CatTable* table, const CatColumn* target) {
    if (e.text == "TO_DATE" || e.text == "TO_TIMESTAMP" || e.text == "TO_TIMESTAMP_TZ") {
        return DateFunction(stmt, e, row, table);
    }
    if (e.text == "CAST") {
        return Evaluate(stmt, e.args.at(0), row, table, target);
    }
    if (e.text == "SYSDATE" || e.text == "SYSTIMESTAMP") {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Value v;
        v.type = Value::DateTime;
        v.dateOnly = e.text == "SYSDATE";
        v.stamp = Stamp{now.date().year(), now.date().month(),  now.date().day(),
                        now.time().hour(), now.time().minute(), now.time().second()};
        return v;
    }
    if (e.text == "HEXTORAW" || e.text == "TO_NUMBER" || e.text == "TO_CHAR" || e.text == "TO_CLOB" ||
        e.text == "TO_NCHAR" || e.text == "TO_NCLOB") {
        // The target column is forwarded only for names starting "TO_N": TO_NCHAR, TO_NCLOB and
        // also TO_NUMBER. A bind inside TO_NCHAR still faces the national-form check; one inside
        // TO_CHAR or TO_CLOB does not. TO_CHAR, TO_CLOB, TO_NCHAR and TO_NCLOB return their
        // argument as evaluated.
        Value v = Evaluate(stmt, e.args.at(0), row, table, e.text.startsWith("TO_N") ? target : nullptr);
        if (e.text == "HEXTORAW" && v.type == Value::Text) {
            v.type = Value::Bytes;
            v.bytes = QByteArray::fromHex(v.text.toLatin1());
        } else if (e.text == "TO_NUMBER" && v.type == Value::Text && !v.text.isEmpty()) {
            v.type = Value::Number;
            // TO_NUMBER parses with the session's decimal and group characters, whereas numeric
            // literals always use '.' and ','. Empty text is left as text.
            v.text = ParseNumberText(v.text, SessionNls(stmt).decimal, SessionNls(stmt).group);
        }
        return v;
    }
    if (e.text == "||" || e.text == "CHR" || e.text == "NCHR" || e.text == "UNISTR") {
        return TextFunction(stmt, e, row, table);
    }
    if (e.text == "EMPTY_CLOB" || e.text == "EMPTY_BLOB") {
        return Value{};
    }
    Violation(nullptr, QStringLiteral("the fake server cannot evaluate %1()").arg(e.text));
    throw SqlFail(904, QStringLiteral("\"%1\": invalid identifier").arg(e.text));
}

} // namespace

// Evaluates one expression for bind row `row`, with `target` set to the column being written when
// there is one. Any expression kind other than bind, literal, NULL or function throws error 984.
Value Evaluate(Stmt& stmt, const Expr& e, ub4 row, const CatTable* table, const CatColumn* target) {
    Value v;
    switch (e.type) {
    case Expr::Bind: {
        const Bind& b = BindOf(stmt, e.text);
        // The check fires only when a national target receives a non-NULL character or CLOB bind
        // that was not bound national and the catalog enables the check. The value is still
        // returned after the violation is recorded.
        if (target != nullptr && target->national && IsTextBind(b) && b.ind[row] != OCI_IND_NULL &&
            !BoundNational(b, row) && Catalog::Get().NationalFormCheck()) {
            Violation(nullptr, QStringLiteral("bind :%1 into the national column %2 without the national "
                                              "character set form (OCI_ATTR_CHARSET_FORM = SQLCS_NCHAR)")
                                   .arg(e.text, target->name));
        }
        return BindValue(b, row);
    }
    case Expr::Text:
        // A text literal is never national, so it always goes through the database character set.
        return TextValue(e.text.toUtf8(), false);
    case Expr::Number:
        v.type = Value::Number;
        v.text = ParseNumberText(e.text, '.', ',');
        return v;
    case Expr::Null:
        return v;
    case Expr::Function:
        return Function(stmt, e, row, table, target);
    default:
        throw SqlFail(984, "column not allowed here");
    }
}

// Builds the describe data for a catalog column under the given name. Character columns report the
// declared size as charSize and a byte dataSize of size * 2 for national, size * 4 for
// character-unit semantics and size otherwise, capped at 32767. For example, VARCHAR2(100 CHAR)
// reports 400, NVARCHAR2(100) 200 and VARCHAR2(10000 CHAR) 32767.
Column DescribeColumn(const CatColumn& c, const QString& name) {
    Column column;
    column.name = name;
    column.typeName = c.TypeName();
    column.form = c.national ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    column.nullable = c.nullable;
    column.fsPrecision = static_cast<ub1>(c.fsPrecision);
    switch (c.kind) {
    case Kind::Varchar:
    case Kind::Char:
        column.dataType = c.kind == Kind::Char ? SQLT_AFC : SQLT_CHR;
        column.charSize = static_cast<ub2>(c.size);
        column.dataSize = static_cast<ub2>(std::min(c.national   ? c.size * 2
                                                    : c.charUnit ? c.size * 4
                                                                 : c.size,
                                                    32767));
        break;
    case Kind::Number:
    case Kind::Float:
        column.dataType = SQLT_NUM;
        column.dataSize = 22;
        column.precision = static_cast<sb2>(c.precision);
        // FLOAT and a NUMBER without a declared scale both report scale -127.
        column.scale = static_cast<sb1>(c.kind == Kind::Float || !c.hasScale ? -127 : c.scale);
        break;
    case Kind::BinaryFloat:
        column.dataType = SQLT_IBFLOAT;
        column.dataSize = 4;
        break;
    case Kind::BinaryDouble:
        column.dataType = SQLT_IBDOUBLE;
        column.dataSize = 8;
        break;
    case Kind::Date:
        column.dataType = SQLT_DAT;
        // Date-time, interval and ROWID columns report fixed internal lengths, and LOBs report
        // 4000. LONG and LONG RAW leave dataSize at Column's default.
        column.dataSize = 7;
        break;
    case Kind::Timestamp:
        column.dataType = SQLT_TIMESTAMP;
        column.dataSize = 11;
        break;
    case Kind::TimestampTz:
        column.dataType = SQLT_TIMESTAMP_TZ;
        column.dataSize = 13;
        break;
    case Kind::TimestampLtz:
        column.dataType = SQLT_TIMESTAMP_LTZ;
        column.dataSize = 11;
        break;
    case Kind::Raw:
        column.dataType = SQLT_BIN;
        column.dataSize = static_cast<ub2>(c.size);
        break;
    case Kind::Clob:
        column.dataType = SQLT_CLOB;
        column.dataSize = 4000;
        break;
    case Kind::Blob:
        column.dataType = SQLT_BLOB;
        column.dataSize = 4000;
        break;
    case Kind::Long:
        column.dataType = SQLT_LNG;
        break;
    case Kind::LongRaw:
        column.dataType = SQLT_LBI;
        break;
    case Kind::IntervalYm:
        column.dataType = SQLT_INTERVAL_YM;
        column.dataSize = 5;
        break;
    case Kind::IntervalDs:
        column.dataType = SQLT_INTERVAL_DS;
        column.dataSize = 11;
        break;
    case Kind::Rowid:
        column.dataType = SQLT_RDD;
        column.dataSize = 10;
        break;
    }
    return column;
}

} // namespace fake
