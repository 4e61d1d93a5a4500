/*
 * Turns a source table's description, read from the source dictionary, into one for a target
 * database type. The table and schema are renamed, default values are simplified and adjusted,
 * column types are converted through the type map, and indexes the target would refuse are
 * dropped. Map drives the steps. MapInfo stores the source and target types and their lower-case
 * keys, which the later steps and FoldNames read, so MapInfo must run before FoldNames. Between
 * MySQL databases the exact column types replace the short ones before conversion. Dropped values
 * are reported as warnings, and other changes go to the debug log.
 */
#include "statements/UTableInfoMapper.h"

#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UTextUtil.h"
#include "logon/UDBDictionary.h"
#include "model/UDBHelper.h"
#include "model/UTableInfo.h"

#include <QRegularExpression>

namespace {
TLogger* Log() {
    return TLog::GetGlobalLogger();
}

// Text between the first pair of single quotes, a doubled quote standing for one.
QString ExtractQuoted(const QString& text) {
    QString result;
    // Starts at index 1, taking the character at 0 as the opening quote. "'it''s' rest" gives
    // "it's"; with no closing quote, the rest of the text is returned.
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\'')) {
            result += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
            result += QLatin1Char('\'');
            ++i;
            continue;
        }
        break;
    }
    return result;
}

QString UnquoteDouble(const QString& value) {
    // A lone pair of double quotes gives an empty value. Otherwise one leading and one trailing
    // double quote are each removed if present, so 5 wrapped in double quotes gives 5.
    if (value == QLatin1String("\"\"")) {
        return {};
    }
    QString result = value;
    if (result.startsWith(QLatin1Char('"'))) {
        result.remove(0, 1);
    }
    if (result.endsWith(QLatin1Char('"'))) {
        result.chop(1);
    }
    return result;
}
} // namespace

TTableInfoMapper::TTableInfoMapper() = default;
TTableInfoMapper::~TTableInfoMapper() = default;

namespace {
// A default computed by a function of the source, such as current_timestamp() or uuid().
bool IsFunctionDefault(const QString& text) {
    // Only a bare name with empty parentheses counts; "now(3)" and "a.b()" do not.
    static const QRegularExpression call(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\(\\)$"));
    return call.match(text.trimmed()).hasMatch();
}

// b'101' (or 101) as the number it stands for; a bit column of several bits becomes a number column.
QString BitDefaultNumber(const QString& raw) {
    // Every character other than 0 and 1 is dropped, so "b'101'" keeps "101", which is read in
    // base 2 as 5. No digits, or more than 64, fail the conversion and give "0".
    QString digits;
    for (QChar c : raw) {
        if (c == QLatin1Char('0') || c == QLatin1Char('1')) {
            digits += c;
        }
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 2);
    return QString::number(ok ? value : 0);
}

bool IsDateTimeType(const QString& type) {
    // A case-sensitive prefix test: "datetime", "timestamp", "date" and "time" match, but "DATE"
    // does not.
    return type.startsWith(QLatin1String("date")) || type.startsWith(QLatin1String("time"));
}
} // namespace

QString TTableInfoMapper::SimplifyDefaultValue(const QString& value) {
    // Kept whole: cutting at its parenthesis would leave ")" as the default.
    if (IsFunctionDefault(value)) {
        return value.trimmed();
    }
    QString text = value;
    // A pair of parentheses other than "()" is unwrapped to its inside, up to the first ")".
    // "('abc')" gives "'abc'", and "((0))" gives "(0", which the next step reduces to "0". If the
    // only ")" comes before "(", all text after "(" is taken.
    if (text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')')) &&
        !text.contains(QStringLiteral("()"))) {
        const int open = text.indexOf(QLatin1Char('('));
        const int close = text.indexOf(QLatin1Char(')'), open);
        text = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    }
    if (text.contains(QLatin1Char('('))) {
        text = text.mid(text.indexOf(QLatin1Char('(')) + 1);
    }
    // A cast is cut off, so "'abc'::text" gives "'abc'". Text holding "seq" becomes empty, such as
    // what is left of "nextval('t_id_seq'::regclass)", so the column gets no default.
    if (text.contains(QStringLiteral("::"))) {
        text =
            text.contains(QStringLiteral("seq")) ? QString() : text.left(text.indexOf(QStringLiteral("::")));
    }
    // Keeps the text after the first "N", so "N'abc'" gives "'abc'".
    if (text.contains(QStringLiteral("N'"))) {
        text = text.mid(text.indexOf(QLatin1Char('N')) + 1);
    }
    // A leading single quote marks a literal, which ExtractQuoted returns without its quotes.
    if (text.startsWith(QLatin1Char('\''))) {
        text = ExtractQuoted(text);
    }
    return text;
}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const QString& sourceType, const QString& sourceSchema,
                                                  const QString& sourceTable, const QString& targetType,
                                                  const QString& targetSchema, const QString& targetTable) {
    Log()->Debug(QStringLiteral("TTableInfoMapper.Map: ") + sourceType + QLatin1Char(' ') + sourceSchema +
                 QLatin1Char('.') + sourceTable + QStringLiteral(" to ") + targetType + QLatin1Char(' ') +
                 targetSchema + QLatin1Char('.') + targetTable);
    // Throws when no source dictionary is set.
    if (FSourceDictionary == nullptr) {
        throw Exception(QStringLiteral("TTableInfoMapper.Map: no source dictionary"));
    }
    std::unique_ptr<TTableInfo> info = FSourceDictionary->GetTableInfo(sourceSchema, sourceTable);
    // The description is renamed to the target before any other step, so warnings name the target
    // table.
    info->SchemaName = targetSchema;
    info->TableName = targetTable;
    // Runs only between two MySQL databases. The exact types are written before MapInfo, so the
    // type map converts the full types.
    if (IsMysqlKey(sourceType) && IsMysqlKey(targetType)) {
        KeepExactMysqlTypes(*info, FSourceDictionary->GetDBFieldTypes(sourceSchema, sourceTable));
    }
    MapInfo(*info, sourceType, targetType);
    // Folding comes after MapInfo, which sets the FTargetType that FoldNames creates its helper
    // for.
    if (FFoldNames) {
        FoldNames(*info);
    }
    return info;
}

void TTableInfoMapper::FoldNames(TTableInfo& info) const {
    const std::unique_ptr<TDBHelper> helper = TDBHelper::Create(FTargetType);
    QStringList kept;
    const QString table = helper->FoldedName(info.TableName);
    // A table name that folding leaves unchanged but that is not all upper case is listed as kept;
    // a name the fold changed is simply replaced.
    if (table == info.TableName && table != table.toUpper()) {
        kept.append(helper->QuoteName(table));
    }
    info.TableName = table;
    QHash<QString, QString> names;
    for (const QString& column : info.FieldNames.Items()) {
        const QString folded = helper->FoldedName(column);
        // Changed names are gathered and applied in one RenameColumns call after the loop.
        if (folded != column) {
            names.insert(column, folded);
        } else if (column != column.toUpper()) {
            kept.append(helper->QuoteName(column));
        }
    }
    info.RenameColumns(names);
    if (!kept.isEmpty()) {
        // One warning lists every kept name, quoted as queries would need them.
        TLog::GetGlobalLogger()->Warn(QStringLiteral("Table ") + helper->QuoteName(table) +
                                      QStringLiteral(": these names are no plain names of the destination "
                                                     "and keep their case, so queries must quote them: ") +
                                      kept.join(QStringLiteral(", ")));
    }
}

bool TTableInfoMapper::IsMysqlKey(const QString& type) {
    // Compared after NormalizeDBType and lower-casing, so case does not matter.
    return NormalizeDBType(type).toLower() == QLatin1String("mysql");
}

// A copy between MySQL databases takes the full column types (unsigned, bit widths, fractional
// seconds), which the short type names drop; enum and set keep their short form, which the copy
// turns into a varchar of their length.
void TTableInfoMapper::KeepExactMysqlTypes(TTableInfo& info, const TStringList& columnTypes) {
    for (int i = 0; i < info.FieldTypes.Count(); ++i) {
        const QString name = info.FieldTypes.Names(i);
        // A column missing from the exact list keeps its short type.
        const QString exact = columnTypes.Values(name).trimmed();
        if (!exact.isEmpty() && !exact.startsWith(QLatin1String("enum")) &&
            !exact.startsWith(QLatin1String("set"))) {
            info.FieldTypes.SetValues(name, exact);
        }
    }
}

void TTableInfoMapper::MapInfo(TTableInfo& info, const QString& sourceType, const QString& targetType) {
    // Stored for the later steps and for FoldNames; the keys are the lower-case normalised forms
    // compared with "mysql" and "oracle".
    FSourceType = sourceType;
    FTargetType = targetType;
    FSourceKey = NormalizeDBType(sourceType).toLower();
    FTargetKey = NormalizeDBType(targetType).toLower();
    // Defaults are simplified while FieldTypes still hold source types, which the bit and int
    // checks need. Type conversion follows, then the target's default rules, which read target
    // types.
    SimplifyAndConvertBySource(info);
    FTypeMap.SetSourceDBType(sourceType);
    FTypeMap.SetDestDBType(targetType);
    info.FieldTypes = FTypeMap.ConvertTypes(info.FieldTypes);
    ConvertDefaultValuesByDestDBType(info);
    AdjustIndexesAndKeys(info);
}

void TTableInfoMapper::SimplifyAndConvertBySource(TTableInfo& info) const {
    TStringList& defaults = info.DefaultValues;
    for (int i = defaults.Count() - 1; i >= 0; --i) {
        const QString name = defaults.Names(i);
        const QString raw = defaults.ValueFromIndex(i);
        const QString simple = SimplifyDefaultValue(raw);
        Log()->Debug(QStringLiteral("TTableInfoMapper.SimplifyDefaultValue: ") + raw +
                     QStringLiteral(" => ") + simple);
        QString converted = simple;
        // Applies only when TypesDiffer and the source is MySQL. A bit column's default is read
        // from the raw text, so "b'101'" gives "5"; an integer column's default loses its
        // surrounding double quotes.
        if (TypesDiffer() && FSourceKey == QLatin1String("mysql")) {
            const QString type = info.FieldTypes.Values(name);
            if (type == QLatin1String("bit") || type.startsWith(QLatin1String("bit("))) {
                converted = BitDefaultNumber(raw);
            } else if (type.contains(QStringLiteral("int"))) {
                converted = UnquoteDouble(simple);
            }
            if (converted != simple) {
                Log()->Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: ") +
                             simple + QStringLiteral(" => ") + converted);
            }
        }
        // Written back whether changed or not.
        defaults.SetValues(name, converted);
    }
}

// A date or time column takes the target's own clock default by its type; on any other column a
// function default would be stored as its name, a text that was never the source's value.
void TTableInfoMapper::DropFunctionDefaults(TTableInfo& info) const {
    TStringList& defaults = info.DefaultValues;
    // Walks backwards because Delete shifts the entries after i.
    for (int i = defaults.Count() - 1; i >= 0; --i) {
        const QString name = defaults.Names(i);
        // A default is kept when it is not a function call, or when the column's converted type is
        // a date or time type.
        if (!IsFunctionDefault(defaults.ValueFromIndex(i)) || IsDateTimeType(info.FieldTypes.Values(name))) {
            continue;
        }
        TLog::GetGlobalLogger()->Warn(
            QStringLiteral("Table ") + info.TableName + QStringLiteral(": column ") + name +
            QStringLiteral(" is created without its default ") + defaults.ValueFromIndex(i) +
            QStringLiteral(", a function of the source database"));
        defaults.Delete(i);
    }
}

void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
    // This runs even when the types do not differ; the rest of the method runs only when they do.
    DropFunctionDefaults(info);
    if (!TypesDiffer()) {
        return;
    }
    TStringList& defaults = info.DefaultValues;
    // Sets a default only when it changes, logging the old and new values.
    auto change = [&](const QString& name, const QString& after) {
        const QString before = defaults.Values(name);
        if (before == after) {
            return;
        }
        Log()->Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesByDestDBType: ") + before +
                     QStringLiteral(" => ") + after);
        defaults.SetValues(name, after);
    };
    // For a MySQL target, defaults of text and datetime columns are cleared. If more than one
    // column has the exact type timestamp, every timestamp default is cleared: with two such
    // columns both lose theirs, and with one it stays.
    if (FTargetKey == QLatin1String("mysql")) {
        int timestamps = 0;
        for (int i = 0; i < info.FieldTypes.Count(); ++i) {
            const QString type = info.FieldTypes.ValueFromIndex(i);
            timestamps += type == QLatin1String("timestamp") ? 1 : 0;
            if (type.contains(QStringLiteral("text")) || type == QLatin1String("datetime")) {
                change(info.FieldTypes.Names(i), QString());
            }
        }
        for (int i = 0; timestamps > 1 && i < info.FieldTypes.Count(); ++i) {
            if (info.FieldTypes.ValueFromIndex(i) == QLatin1String("timestamp")) {
                change(info.FieldTypes.Names(i), QString());
            }
        }
    }
    // A default of "null" in any case becomes "0" on a column whose type contains "int", and empty
    // otherwise.
    for (int i = defaults.Count() - 1; i >= 0; --i) {
        if (defaults.ValueFromIndex(i).compare(QStringLiteral("null"), Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString name = defaults.Names(i);
        change(name, info.FieldTypes.Values(name).contains(QStringLiteral("int")) ? QStringLiteral("0")
                                                                                  : QString());
    }
}

bool TTableInfoMapper::IsLobType(const QString& type) const {
    // Oracle counts only exactly blob, clob or nclob, and MySQL any type containing blob or text,
    // such as mediumtext. Other targets never count a type as a large object.
    if (FTargetKey == QLatin1String("oracle")) {
        return type == QLatin1String("blob") || type == QLatin1String("clob") ||
               type == QLatin1String("nclob");
    }
    if (FTargetKey == QLatin1String("mysql")) {
        return type.contains(QStringLiteral("blob")) || type.contains(QStringLiteral("text"));
    }
    return false;
}

// Why the target would refuse the index, or empty: full-text and spatial indexes are MySQL's own, and
// the target cannot index a large-object column.
QString TTableInfoMapper::IndexRefusal(const TTableInfo& info, const QString& index) const {
    const QString kind = info.IndexKinds.Values(index);
    // Full-text and spatial indexes are refused only when TypesDiffer. Otherwise they are kept
    // without the large-object test, because the function returns first.
    if (kind == QLatin1String("FULLTEXT") || kind == QLatin1String("SPATIAL")) {
        return TypesDiffer() ? QStringLiteral("a ") + kind + QStringLiteral(" index is MySQL's own")
                             : QString();
    }
    // Columns are looked up in FieldTypes by name, so the converted target type decides.
    for (const QString& column : info.IndexFields.Values(index).split(QLatin1Char(','))) {
        if (IsLobType(info.FieldTypes.Values(column))) {
            return QStringLiteral("its column ") + column + QStringLiteral(" is a large object");
        }
    }
    return {};
}

void TTableInfoMapper::AdjustIndexesAndKeys(TTableInfo& info) const {
    // Walks backwards because Delete shifts later entries; the index's columns are read before
    // deletion.
    for (int i = info.IndexKinds.Count() - 1; i >= 0; --i) {
        const QString index = info.IndexKinds.Names(i);
        const QString columns = info.IndexFields.Values(index);
        const QString refusal = IndexRefusal(info, index);
        if (refusal.isEmpty()) {
            continue;
        }
        TLog::GetGlobalLogger()->Warn(QStringLiteral("Table ") + info.TableName + QStringLiteral(": index ") +
                                      index + QStringLiteral(" is not created: ") + refusal);
        info.IndexKinds.Delete(i);
        // The index's field list is emptied rather than deleted.
        info.IndexFields.SetValues(index, QString());
        // For a one-column index, that column is marked as not a primary key; with several columns
        // the key flags are left alone.
        if (!columns.contains(QLatin1Char(','))) {
            info.PrimaryKeyFields.SetValues(columns, QStringLiteral("false"));
        }
    }
    // Runs after the index pass, so an auto-increment column flagged true ends up a primary key
    // even if its index was just dropped.
    for (int i = 0; i < info.AutoIncrementFields.Count(); ++i) {
        if (TextToBool(info.AutoIncrementFields.ValueFromIndex(i))) {
            info.PrimaryKeyFields.SetValues(info.AutoIncrementFields.Names(i), BoolToText(true));
        }
    }
}
