/*
 * Converts a column type text of one database type into the type text of another in two hops. The
 * source table maps the base name to a neutral name, and the target table maps that neutral name
 * to a dialect name. The original size suffix is then put back and checked against the target's
 * limits. SetSourceDBType and SetDestDBType must both name a type that has tables before
 * ConvertType returns anything but an empty text. ConvertTypes runs the same path over a name=type
 * list and lets the target's helper adjust it, except for a copy between identical type names,
 * which only patches a few MySQL and Oracle forms.
 */
#include "model/UDBFieldTypeMap.h"

#include "core/UDBTypeUtil.h"
#include "core/ULog.h"
#include "model/UDBHelper.h"

#include <cmath>

namespace {
// Entries are "source=intermediate". MySQL ENUM and SET become nvarchar, so their value lists
// later reach ApplySizeRules as a size that is not a number.
const char* const MysqlToIntermediate[] = {
    "bigint=bigint",  "binary=raw",          "bit=bit",       "blob=blob",         "bool=bit",
    "boolean=bit",    "char=nchar",          "date=date",     "datetime=datetime", "decimal=decimal",
    "enum=nvarchar",  "float=float",         "json=nclob",    "int=int",           "longblob=blob",
    "longtext=nclob", "mediumblob=blob",     "mediumint=int", "mediumtext=nclob",  "numeric=numeric",
    "double=double",  "real=real",           "set=nvarchar",  "smallint=int",      "text=nclob",
    "time=time",      "timestamp=timestamp", "tinyblob=blob", "tinyint=int",       "tinytext=nclob",
    "varbinary=raw",  "varchar=nvarchar",    "year=int"};

const char* const IntermediateToOracle[] = {
    "char=char",           "nchar=nchar",  "varchar=varchar2", "nvarchar=nvarchar2", "blob=blob",
    "clob=clob",           "nclob=nclob",  "raw=raw",          "bigint=number",      "int=number",
    "bit=number(1)",       "xml=nclob",    "date=date",        "time=date",          "datetime=date",
    "timestamp=timestamp", "real=number",  "double=number",    "decimal=number",     "float=number",
    "numeric=number",      "money=number", "other=varchar2"};

const char* const OracleToIntermediate[] = {"binary_double=double", "binary_float=float", "long=clob",
                                            "long raw=blob",        "blob=blob",          "clob=clob",
                                            "nclob=nclob",          "char=char",          "nchar=nchar",
                                            "varchar2=varchar",     "nvarchar2=nvarchar", "date=datetime",
                                            "timestamp=timestamp",  "number=decimal",     "raw=raw"};

const char* const IntermediateToMysql[] = {
    "char=char",           "nchar=char",     "varchar=varchar", "nvarchar=nvarchar", "blob=longblob",
    "clob=longtext",       "nclob=longtext", "raw=binary",      "bigint=bigint",     "int=int",
    "bit=boolean",         "xml=longtext",   "date=date",       "time=time",         "datetime=datetime",
    "timestamp=timestamp", "real=real",      "double=double",   "decimal=decimal",   "float=float",
    "numeric=numeric",     "money=decimal",  "other=varchar"};

// Copies a fixed array of "name=value" texts into a list, keeping the array order.
template <size_t N> TStringList MakeTable(const char* const (&entries)[N]) {
    TStringList list;
    for (const char* entry : entries) {
        list.Add(QString::fromLatin1(entry));
    }
    return list;
}

// Character types written with no size at all; ApplySizeRules gives them a length of 255.
const QStringList PlainCharTypes = {QStringLiteral("varchar"),  QStringLiteral("varchar2"),
                                    QStringLiteral("nvarchar"), QStringLiteral("nvarchar2"),
                                    QStringLiteral("char"),     QStringLiteral("nchar")};
// The longest varchar sizes kept as written. A larger size becomes clob or nclob for Oracle and
// text for MySQL.
constexpr int MaxOracleVarchar = 2000;
constexpr int MaxMysqlVarchar = 21845;
} // namespace

// Every known key gets a pair of tables so that FindTables finds it, but only mysql and oracle are
// filled with entries.
TDBFieldTypeMap::TDBFieldTypeMap() {
    for (const char* key : {"access", "mssql", "oracle", "mysql", "db2", "postgres", "sqlite", "dbf"}) {
        FTables.insert(QString::fromLatin1(key), TTypeTables());
    }
    FTables[QStringLiteral("mysql")] = {MakeTable(MysqlToIntermediate), MakeTable(IntermediateToMysql)};
    FTables[QStringLiteral("oracle")] = {MakeTable(OracleToIntermediate), MakeTable(IntermediateToOracle)};
}

TDBFieldTypeMap::~TDBFieldTypeMap() = default;

const TDBFieldTypeMap::TTypeTables* TDBFieldTypeMap::FindTables(const QString& key) const {
    auto it = FTables.constFind(key);
    return it == FTables.constEnd() ? nullptr : &it.value();
}

// The normalised, lower-cased key picks the tables and leaves FSource null when it has none.
// FSourceDBType keeps the name as given, for the comparison in ConvertTypes and for the log.
void TDBFieldTypeMap::SetSourceDBType(const QString& name) {
    FSourceDBType = name;
    FSourceKey = NormalizeDBType(name).toLower();
    FSource = FindTables(FSourceKey);
}

void TDBFieldTypeMap::SetDestDBType(const QString& name) {
    FDestDBType = name;
    FDestKey = NormalizeDBType(name).toLower();
    FDest = FindTables(FDestKey);
    // The helper comes from the name as given, not the key. ConvertTypes checks it for null before
    // use.
    FDestHelper = TDBHelper::Create(name);
}

// A "(max)" size stays part of the base, so "nvarchar(max)" is looked up whole. Otherwise the base
// is the text before the first "(": " Decimal(10,2) " gives "decimal".
QString TDBFieldTypeMap::BaseTypeName(const QString& typeText) {
    const QString base = typeText.trimmed().toLower();
    if (base.contains(QStringLiteral("(max)"))) {
        return base;
    }
    const int paren = base.indexOf(QLatin1Char('('));
    return paren < 0 ? base : base.left(paren);
}

QString TDBFieldTypeMap::TypeSuffix(const QString& typeText, const QString& baseName) {
    // The suffix is whatever follows the first occurrence of the base name in typeText. An empty
    // base, or a base that is not found, gives an empty suffix.
    const int pos = baseName.isEmpty() ? -1 : typeText.indexOf(baseName);
    return pos < 0 ? QString() : typeText.mid(pos + baseName.size());
}

QString TDBFieldTypeMap::IntermediateType(const QString& base, QString& suffix) const {
    // An empty entry means the source table does not list the base, and the neutral name "other"
    // is used.
    const QString entry = FSource->ToIntermediate.Values(base);
    if (entry.isEmpty()) {
        return QStringLiteral("other");
    }
    if (FSourceKey == QLatin1String("mysql")) {
        return MysqlIntermediateType(base, entry, suffix);
    }
    if (FSourceKey != QLatin1String("oracle")) {
        return entry;
    }
    // An Oracle NUMBER with a zero scale such as "number(10,0)", or written "number(,)", becomes
    // bigint and loses its suffix. Since suffix is passed by reference, ConvertType then appends
    // nothing.
    if (base == QLatin1String("number") &&
        (suffix.contains(QStringLiteral(",0")) || suffix == QLatin1String("(,)"))) {
        suffix.clear();
        return QStringLiteral("bigint");
    }
    if (base == QLatin1String("timestamp")) {
        suffix.clear();
    }
    return entry;
}

// Widths the plain mapping would lose: a BIT of several bits holds numbers up to 2^n - 1, and a
// DATETIME with fractions of a second needs a type that keeps them (a DATE refuses the text).
QString TDBFieldTypeMap::MysqlIntermediateType(const QString& base, const QString& entry, QString& suffix) {
    // The text between the parentheses: "(8)" gives "8". An empty suffix gives an empty text,
    // which fails toInt and leaves whole false.
    const QString inner =
        suffix.trimmed().mid(1).chopped(suffix.trimmed().endsWith(QLatin1Char(')')) ? 1 : 0);
    bool whole = false;
    const int width = inner.toInt(&whole);
    if (base == QLatin1String("bit")) {
        if (!whole || width <= 1) {
            suffix.clear();
            return entry;
        }
        // Counts the decimal digits of the largest value, 2^width - 1. BIT(8) gives floor(8 ×
        // 0.30103) + 1 = 3, so decimal(3,0) holds 255. BIT(64) gives 20 digits, enough for
        // 18446744073709551615.
        const int digits = static_cast<int>(std::floor(width * std::log10(2.0))) + 1;
        suffix = QStringLiteral("(%1,0)").arg(digits);
        return QStringLiteral("decimal");
    }
    // A DATETIME with a fraction width, e.g. DATETIME(3), keeps its "(3)" and goes on as
    // timestamp.
    if (base == QLatin1String("datetime") && whole && width > 0) {
        return QStringLiteral("timestamp");
    }
    // A fraction width means nothing to a type without fractions.
    if (entry == QLatin1String("date") || entry == QLatin1String("time") ||
        entry == QLatin1String("datetime")) {
        suffix.clear();
    }
    return entry;
}

// Example, Oracle to MySQL with "varchar2(50)": the base is "varchar2", the suffix "(50)", the
// intermediate "varchar" and the target "varchar", giving "varchar(50)".
QString TDBFieldTypeMap::ConvertType(const QString& sourceType) const {
    if (FSource == nullptr || FDest == nullptr) {
        return {};
    }
    const QString base = BaseTypeName(sourceType);
    QString suffix = TypeSuffix(sourceType, base);
    const QString intermediate = IntermediateType(base, suffix);
    QString target = FDest->FromIntermediate.Values(intermediate);
    if (target.isEmpty()) {
        // A neutral name that the target does not list takes the target's "other" type.
        target = FDest->FromIntermediate.Values(QStringLiteral("other"));
    }
    // "(,)" carries no size and is dropped. A zero size becomes 255.
    if (suffix == QLatin1String("(,)")) {
        suffix.clear();
    } else if (suffix == QLatin1String("(0)")) {
        suffix = QStringLiteral("(255)");
    }
    // Trimming first lets a bare type with an empty suffix match PlainCharTypes exactly.
    const QString result = ApplySizeRules((target + suffix).trimmed());
    TLog::GetGlobalLogger()->Info(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + FSourceDBType +
                                  QLatin1Char(' ') + sourceType + QStringLiteral(" => ") + FDestDBType +
                                  QLatin1Char(' ') + result);
    return result;
}

// Only varchar-family types with a size in parentheses are checked. A size that is neither a
// number nor MAX becomes 255. For example, MySQL "enum('a','b')" arrives for Oracle as
// "nvarchar2('a','b')" and leaves as "nvarchar2(255)".
QString TDBFieldTypeMap::ApplySizeRules(const QString& type) const {
    if (PlainCharTypes.contains(type)) {
        return type + QStringLiteral("(255)");
    }
    const int open = type.indexOf(QLatin1Char('('));
    const int close = open < 0 ? -1 : type.indexOf(QLatin1Char(')'), open);
    if (!type.contains(QStringLiteral("varchar")) || open < 0 || close < 0) {
        return type;
    }
    const QString sizeText = type.mid(open + 1, close - open - 1);
    bool whole = false;
    const long long size = sizeText.toLongLong(&whole);
    const bool max = sizeText.compare(QStringLiteral("MAX"), Qt::CaseInsensitive) == 0;
    if (!whole && !max) {
        return type.left(open) + QStringLiteral("(255)");
    }
    // A MAX size stays as written.
    if (!whole) {
        return type;
    }
    // "varchar2(4000)" becomes clob and "nvarchar2(3000)" becomes nclob. The test is strict, so a
    // size of exactly 2000 stays.
    if (FDestKey == QLatin1String("oracle") && size > MaxOracleVarchar) {
        return type.contains(QStringLiteral("nvarchar2")) ? QStringLiteral("nclob") : QStringLiteral("clob");
    }
    if (FDestKey == QLatin1String("mysql") && size > MaxMysqlVarchar) {
        return QStringLiteral("text");
    }
    return type;
}

TStringList TDBFieldTypeMap::ConvertTypes(const TStringList& fieldTypes) const {
    // Source and target are compared by the names as given, not by their keys. An identical pair
    // skips conversion and the helper's AdjustFieldTypes.
    if (FSourceDBType == FDestDBType) {
        return SameTypeCopy(fieldTypes);
    }
    TStringList result;
    for (int i = 0; i < fieldTypes.Count(); ++i) {
        // Each output entry keeps its field name, and only the value after "=" is converted.
        result.Add(fieldTypes.Names(i) + QLatin1Char('=') + ConvertType(fieldTypes.ValueFromIndex(i)));
    }
    if (FDestHelper) {
        FDestHelper->AdjustFieldTypes(result);
    }
    return result;
}

// Copies the list and patches only a few type texts. For a MySQL target, "enum" anywhere in the
// text becomes "varchar", and a leading "set(" becomes "varchar(": "set('a','b')" gives
// "varchar('a','b')". For an Oracle target, the exact text "number(,)" becomes "number".
TStringList TDBFieldTypeMap::SameTypeCopy(const TStringList& fieldTypes) const {
    TStringList result(fieldTypes);
    for (int i = 0; i < result.Count(); ++i) {
        QString type = result.ValueFromIndex(i);
        if (FDestKey == QLatin1String("mysql")) {
            type.replace(QStringLiteral("enum"), QStringLiteral("varchar"));
            if (type.startsWith(QStringLiteral("set("))) {
                type.replace(0, 3, QStringLiteral("varchar"));
            }
        } else if (FDestKey == QLatin1String("oracle") && type == QLatin1String("number(,)")) {
            type = QStringLiteral("number");
        }
        result.SetStrings(i, result.Names(i) + QLatin1Char('=') + type);
    }
    return result;
}
