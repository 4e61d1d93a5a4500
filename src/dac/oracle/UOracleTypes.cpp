/*
 * Maps Oracle column descriptions to field definitions and fetch buffers, builds the same
 * descriptions from DDL type text, and turns raw client values into text and QDateTime.
 * PlanOracleColumn picks, per internal type code, the field type, the external type to define and
 * the buffer bytes per row. OracleColumnOfDdlType and OracleDictionaryTypeOfDdlType both start
 * from ParseDdlType, so a type spelled in DDL passes through the same classification the describe
 * step feeds into PlanOracleColumn. The formatting helpers stand alone.
 */
#include "dac/oracle/UOracleTypes.h"

#include <QLocale>
#include <algorithm>

using namespace oci;

namespace {

// NUMBER as text keeps every digit; 172 bytes hold any value the server can render.
constexpr std::size_t NumberTextSize = 172;
// Interval and ROWID values are fetched as text into buffers of this many bytes.
constexpr std::size_t IntervalTextSize = 64;
constexpr std::size_t RowidTextSize = 64;
// LONG and LONG RAW have no declared size; longer values fail with ORA-01406 instead of being cut.
constexpr std::size_t LongBufferSize = 256 * 1024;

// NUMBER(9) has 9 digits and becomes ftInteger, NUMBER(10) ftLargeint, NUMBER(19) ftFMTBcd; a
// negative scale adds digits, so NUMBER(5,-2) counts 7. Plain NUMBER (precision 0) and any
// positive scale stay exact text.
TFieldType NumberFieldType(const TOracleColumnInfo& c) {
    if (c.Scale == -127 && c.Precision > 0) {
        return ftFloat; // FLOAT(binary precision)
    }
    if (c.Precision == 0 || c.Scale > 0) {
        return ftFMTBcd; // plain NUMBER or decimals: exact text
    }
    const int digits = c.Precision - c.Scale;
    if (digits <= 9) {
        return ftInteger;
    }
    return digits <= 18 ? ftLargeint : ftFMTBcd;
}

void PlanText(TOracleFetchPlan& plan, const TOracleColumnInfo& c, TFieldType narrow, TFieldType wide,
              bool unicode) {
    // NCHAR-form columns are wide even when useUnicode is false.
    plan.Field.DataType = c.CharsetForm == SQLCS_NCHAR || unicode ? wide : narrow;
    // Character-semantics length wins over the byte length when the describe step gives one.
    plan.Field.Size = c.CharSize > 0 ? c.CharSize : c.DataSize;
    plan.Dty = SQLT_CHR;
    // Up to 4 bytes per character in UTF-8, whatever the database character set.
    plan.ValueSize = std::max<std::size_t>(static_cast<std::size_t>(plan.Field.Size) * 4, 4);
}

void PlanTimestamp(TOracleFetchPlan& plan, const TOracleColumnInfo& c, TFieldType type, ub2 dty,
                   ub4 descriptor) {
    plan.Field.DataType = type;
    plan.Field.Scale = c.FsPrecision;
    plan.Dty = dty;
    // Each row holds a pointer to a descriptor, not the value itself.
    plan.ValueSize = sizeof(void*);
    plan.DescriptorType = descriptor;
}

// size is the field's reported size; 0 when the type has none.
void PlanPlain(TOracleFetchPlan& plan, TFieldType type, ub2 dty, std::size_t valueSize, int size = 0) {
    plan.Field.DataType = type;
    plan.Field.Size = size;
    plan.Dty = dty;
    plan.ValueSize = valueSize;
}

} // namespace

TOracleFetchPlan PlanOracleColumn(const TOracleColumnInfo& c, bool useUnicode) {
    TOracleFetchPlan plan;
    plan.Field.Name = c.Name;
    plan.Field.Required = !c.Nullable;
    switch (c.DataType) {
    case SQLT_CHR:
        PlanText(plan, c, ftString, ftWideString, useUnicode);
        break;
    case SQLT_AFC:
        PlanText(plan, c, ftFixedChar, ftFixedWideChar, useUnicode);
        break;
    case SQLT_NUM:
        // Numbers are defined as text so no digit is lost, and a scale reported as -127 is shown
        // as 0.
        PlanPlain(plan, NumberFieldType(c), SQLT_CHR, NumberTextSize);
        plan.Field.Precision = c.Precision;
        plan.Field.Scale = c.Scale == -127 ? 0 : c.Scale;
        break;
    case SQLT_IBFLOAT:
        PlanPlain(plan, ftSingle, SQLT_BFLOAT, sizeof(float));
        break;
    case SQLT_IBDOUBLE:
        PlanPlain(plan, ftFloat, SQLT_BDOUBLE, sizeof(double));
        break;
    case SQLT_DAT:
        PlanPlain(plan, ftDateTime, SQLT_DAT, 7);
        break;
    case SQLT_TIMESTAMP:
        PlanTimestamp(plan, c, ftTimeStamp, SQLT_TIMESTAMP, OCI_DTYPE_TIMESTAMP);
        break;
    case SQLT_TIMESTAMP_TZ:
        PlanTimestamp(plan, c, ftTimeStampOffset, SQLT_TIMESTAMP_TZ, OCI_DTYPE_TIMESTAMP_TZ);
        break;
    case SQLT_TIMESTAMP_LTZ:
        PlanTimestamp(plan, c, ftTimeStamp, SQLT_TIMESTAMP_LTZ, OCI_DTYPE_TIMESTAMP_LTZ);
        break;
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
        PlanPlain(plan, ftOraInterval, SQLT_CHR, IntervalTextSize);
        break;
    case SQLT_BIN:
        // At least one byte per row, even when the describe step reports size 0.
        PlanPlain(plan, ftVarBytes, SQLT_BIN, std::max<std::size_t>(c.DataSize, 1), c.DataSize);
        break;
    case SQLT_LNG:
        PlanPlain(plan, useUnicode ? ftWideMemo : ftMemo, SQLT_LNG, LongBufferSize);
        break;
    case SQLT_LBI:
        PlanPlain(plan, ftBlob, SQLT_LBI, LongBufferSize);
        break;
    case SQLT_RID:
    case SQLT_RDD:
        // ROWID is reported as an 18-character string, fetched through a larger text buffer.
        PlanPlain(plan, ftString, SQLT_CHR, RowidTextSize, 18);
        break;
    case SQLT_UROWID:
        // The text buffer is twice the reported byte size, at least 2 bytes.
        PlanPlain(plan, ftString, SQLT_CHR, std::max<std::size_t>(c.DataSize, 1) * 2, c.DataSize);
        break;
    case SQLT_CLOB:
        PlanPlain(plan, ftOraClob, SQLT_CLOB, sizeof(void*));
        plan.DescriptorType = OCI_DTYPE_LOB;
        break;
    case SQLT_BLOB:
        PlanPlain(plan, ftOraBlob, SQLT_BLOB, sizeof(void*));
        plan.DescriptorType = OCI_DTYPE_LOB;
        break;
    // Unknown codes give ftUnknown with Supported false, leaving the decision to the caller.
    default:
        plan.Field.DataType = ftUnknown;
        plan.Supported = false;
        break;
    }
    return plan;
}

namespace {
struct TDdlType {
    QString Base; // lower-cased, blanks folded, without the size
    QList<int> Args;
    QString Rest; // what follows the size, lower-cased ("with time zone")
};

// Only the first parenthesised list counts. "NUMBER ( 10 , 2 )" gives Base "number" and Args 10
// and 2; "nvarchar2(80 char)" takes the first word, 80; an argument that is not a number is kept
// as 0 so positions still line up.
TDdlType ParseDdlType(const QString& ddlType) {
    TDdlType t;
    const QString text = ddlType.simplified().toLower();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0) {
        t.Base = text;
        return t;
    }
    t.Base = text.left(open).trimmed();
    for (const QString& arg : text.mid(open + 1, close - open - 1).split(QLatin1Char(','))) {
        bool ok = false;
        const int n = arg.trimmed().split(QLatin1Char(' ')).value(0).toInt(&ok);
        t.Args.append(ok ? n : 0);
    }
    // For "timestamp(3) with time zone" this is "with time zone".
    t.Rest = text.mid(close + 1).trimmed();
    return t;
}
} // namespace

TOracleColumnInfo OracleColumnOfDdlType(const QString& ddlType) {
    const TDdlType t = ParseDdlType(ddlType);
    TOracleColumnInfo c;
    // Base and Rest are joined without a blank, so both "timestamp(3) with time zone" and
    // "timestamp with time zone" still contain "time zone".
    const QString zone = t.Base.startsWith(QLatin1String("timestamp")) ? t.Base + t.Rest : QString();
    if (t.Base == QLatin1String("number") || t.Base == QLatin1String("numeric") ||
        t.Base == QLatin1String("decimal")) {
        c.DataType = SQLT_NUM;
        c.Precision = static_cast<sb2>(t.Args.value(0, 0));
        // No size list means plain NUMBER (precision 0, scale -127); "number(10)" gives precision
        // 10 and scale 0.
        c.Scale = static_cast<sb1>(t.Args.isEmpty() ? -127 : t.Args.value(1, 0));
    } else if (t.Base == QLatin1String("integer") || t.Base == QLatin1String("int") ||
               t.Base == QLatin1String("smallint")) {
        c.DataType = SQLT_NUM;
        // Precision 38 with scale 0 counts 38 digits, so these types plan as ftFMTBcd.
        c.Precision = 38;
    } else if (t.Base == QLatin1String("float")) {
        c.DataType = SQLT_NUM;
        // A bare FLOAT defaults to binary precision 126.
        c.Precision = static_cast<sb2>(t.Args.value(0, 126));
        c.Scale = -127;
    } else if (t.Base.endsWith(QLatin1String("varchar2")) || t.Base.endsWith(QLatin1String("varchar"))) {
        c.DataType = SQLT_CHR;
    } else if (t.Base == QLatin1String("char") || t.Base == QLatin1String("nchar")) {
        c.DataType = SQLT_AFC;
    } else if (t.Base == QLatin1String("date")) {
        c.DataType = SQLT_DAT;
    } else if (!zone.isEmpty()) {
        // "local time zone" is tested first because it also contains "time zone".
        c.DataType = zone.contains(QLatin1String("local time zone")) ? SQLT_TIMESTAMP_LTZ
                     : zone.contains(QLatin1String("time zone"))     ? SQLT_TIMESTAMP_TZ
                                                                     : SQLT_TIMESTAMP;
        // Without a size the fraction precision defaults to 6.
        c.FsPrecision = static_cast<ub1>(t.Args.value(0, 6));
    } else if (t.Base == QLatin1String("clob") || t.Base == QLatin1String("nclob")) {
        c.DataType = SQLT_CLOB;
    } else if (t.Base == QLatin1String("blob")) {
        c.DataType = SQLT_BLOB;
    } else if (t.Base == QLatin1String("raw")) {
        c.DataType = SQLT_BIN;
        c.DataSize = static_cast<ub2>(t.Args.value(0, 0));
    } else if (t.Base == QLatin1String("long raw")) {
        c.DataType = SQLT_LBI;
    } else if (t.Base == QLatin1String("long")) {
        c.DataType = SQLT_LNG;
    } else if (t.Base == QLatin1String("binary_float")) {
        c.DataType = SQLT_IBFLOAT;
    } else if (t.Base == QLatin1String("binary_double")) {
        c.DataType = SQLT_IBDOUBLE;
    }
    // The SQL_NUM exclusion keeps "numeric" from being marked national; nchar, nvarchar2 and nclob
    // get the NCHAR form. A type matching no branch keeps DataType 0.
    if (t.Base.startsWith(QLatin1Char('n')) && c.DataType != SQLT_NUM) {
        c.CharsetForm = SQLCS_NCHAR;
    }
    return c;
}

QString OracleDictionaryTypeOfDdlType(const QString& ddlType) {
    const TDdlType t = ParseDdlType(ddlType);
    if (t.Base.startsWith(QLatin1String("timestamp"))) {
        // mid(9) drops "timestamp"; the zone words come from Base when there are no parentheses
        // and from Rest otherwise, so both spellings give e.g. "TIMESTAMP(6) WITH TIME ZONE".
        const QString zone = (t.Base.mid(9) + QLatin1Char(' ') + t.Rest).simplified().toUpper();
        return QStringLiteral("TIMESTAMP(%1)").arg(t.Args.value(0, 6)) +
               (zone.isEmpty() ? QString() : QLatin1Char(' ') + zone);
    }
    if (t.Base == QLatin1String("varchar")) {
        return QStringLiteral("VARCHAR2");
    }
    if (t.Base == QLatin1String("integer") || t.Base == QLatin1String("int") ||
        t.Base == QLatin1String("smallint") || t.Base == QLatin1String("numeric") ||
        t.Base == QLatin1String("decimal")) {
        return QStringLiteral("NUMBER");
    }
    // Other types keep their base name without the size: "number(10,2)" gives "NUMBER".
    return t.Base.toUpper();
}

// Only four codes have a name; any other code is described by its number.
QString OracleTypeName(ub2 dataType) {
    switch (dataType) {
    case SQLT_BFILE:
        return QStringLiteral("BFILE");
    case SQLT_NTY:
        return QStringLiteral("object (XMLTYPE, SDO_GEOMETRY or a user-defined type)");
    case SQLT_RSET:
        return QStringLiteral("cursor");
    case SQLT_BOL:
        return QStringLiteral("BOOLEAN");
    default:
        return QStringLiteral("with code %1").arg(dataType);
    }
}

// Only a leading "." or "-." is touched; every other text is returned as it came.
QString NormalizeOracleNumber(QString text) {
    if (text.startsWith(QLatin1Char('.'))) {
        text.prepend(QLatin1Char('0'));
    } else if (text.startsWith(QLatin1String("-."))) {
        text.insert(1, QLatin1Char('0'));
    }
    return text;
}

TOracleDateParts DecodeOracleDate(const unsigned char* d) {
    TOracleDateParts parts;
    // The two leading bytes hold century and year of century, each stored plus 100; the time bytes
    // are stored plus 1, so a stored 1 is hour, minute or second 0.
    parts.Year = (d[0] - 100) * 100 + (d[1] - 100);
    parts.Month = d[2];
    parts.Day = d[3];
    parts.Hour = d[4] - 1;
    parts.Minute = d[5] - 1;
    parts.Second = d[6] - 1;
    return parts;
}

QString FormatOracleDate(const TOracleDateParts& p) {
    QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                                     p.Minute, p.Second);
    // Nanoseconds 123000000 with 3 fraction digits print as "123000000" cut to ".123"; more than 9
    // digits are capped at 9.
    if (p.FractionDigits > 0) {
        text +=
            QLatin1Char('.') + QString::asprintf("%09u", p.Nanoseconds).left(std::min(p.FractionDigits, 9));
    }
    if (p.HasOffset) {
        // Either part being negative sets the sign, and both parts print without their own sign:
        // -5 and -30 give " -05:30".
        const bool negative = p.OffsetHours < 0 || p.OffsetMinutes < 0;
        text += QString::asprintf(" %c%02d:%02d", negative ? '-' : '+', std::abs(p.OffsetHours),
                                  std::abs(p.OffsetMinutes));
    }
    return text;
}

QDateTime OracleDateToDateTime(const TOracleDateParts& p) {
    const QDate date(p.Year, p.Month, p.Day);
    // The fraction is cut to whole milliseconds, not rounded.
    const QTime time(p.Hour, p.Minute, p.Second, static_cast<int>(p.Nanoseconds / 1000000));
    if (p.HasOffset) {
        return QDateTime(date, time, Qt::OffsetFromUTC, p.OffsetHours * 3600 + p.OffsetMinutes * 60);
    }
    return QDateTime(date, time);
}

QString FormatBinaryDouble(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString FormatBinaryFloat(float value) {
    // Shortest digits for the float itself, not for its widened double.
    for (int digits = 6; digits <= 9; ++digits) {
        // The first digit count whose text reads back as the same float wins: 0.1f gives "0.1" at
        // 6 digits, where the widened double would need many more digits.
        const QString text = QString::number(static_cast<double>(value), 'g', digits);
        if (text.toFloat() == value) {
            return text;
        }
    }
    // 9 significant digits are enough for any float to read back unchanged, so this is reached
    // only when no shorter text did.
    return QString::number(static_cast<double>(value), 'g', 9);
}
