/*
 * Builds CREATE TABLE and CREATE INDEX text from a borrowed TTableInfo and runs it through a
 * borrowed executor. Subclasses supply the dialect's types, default and auto-increment clauses and
 * name limits. BuildSql fixes the order: primary key columns are marked not null, final column
 * names are made unique and cut to length, the table statement is written column by column, and
 * index statements follow using those final names. CreateTable, CreateTableOnly and CreateIndexes
 * wrap execution in BeforeExecute and AfterExecute; CreateIndexes runs the index statements left
 * by an earlier build. The name cleaning and checking helpers share the character lists set up in
 * Initialize.
 */
#include "statements/UTableCreator.h"

#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/URttiUtil.h"
#include "core/UTextUtil.h"
#include "logon/USqlExecutor.h"
#include "model/UDBHelper.h"
#include "model/UFieldKindTypeMap.h"
#include "model/UTableInfo.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Longer entries first, so "<br/>" is replaced as a whole before "/" is.
QStringList LongestFirst(QStringList list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return list;
}

// Names the statements use unquoted (index and constraint names) must stay plain identifiers.
bool IsPlainIdentifier(const QString& name) {
    // Allows only letters, digits, underscore, dollar and hash; an empty name fails the match and
    // so gets quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#]+$"));
    return plain.match(name).hasMatch();
}

// Ignores case, so "ID" and "id" count as the same name; returns -1 when absent.
int IndexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// Runs AfterExecute however the statements end.
class TExecuteScope {
public:
    // BeforeExecute runs in the constructor; if it throws, the scope never exists and AfterExecute
    // is skipped.
    explicit TExecuteScope(TTableCreator& creator) : FCreator(creator) { FCreator.BeforeExecute(); }
    ~TExecuteScope() { FCreator.AfterExecute(); }

private:
    TTableCreator& FCreator;
};
} // namespace

TTableCreator::TTableCreator() = default;
TTableCreator::~TTableCreator() = default;

std::unique_ptr<TTableCreator> TTableCreator::Create(const QString& dbType) {
    // Composes a class name from the database type and has the RTTI factory make an instance of it
    // as a TTableCreator.
    return TRttiUtil::CreateObjectAs<TTableCreator>(ComposeClassName(dbType, QStringLiteral("TableCreator")));
}

void TTableCreator::Initialize() {
    // These pure virtual hooks reach the subclass only because this runs once the subclass is
    // constructed.
    FillDataTypes();
    FillLobTypes();
    // CleanName removes these silently, and CheckName does not report them.
    FRemovedChars = {QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]")};
    // CleanName removes these, and CheckName reports them as invalid.
    FInvalidRemovedChars = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"),
                            QStringLiteral("#"), QStringLiteral("$")};
    // CleanName replaces each of these with an underscore, and CheckName reports them; both HTML
    // line breaks are whole entries.
    FInvalidReplacedChars = {QStringLiteral(" "), QStringLiteral("\t"),    QStringLiteral("|"),
                             QStringLiteral("/"), QStringLiteral("."),     QStringLiteral(","),
                             QStringLiteral(";"), QStringLiteral(":"),     QStringLiteral("-"),
                             QStringLiteral("+"), QStringLiteral("<br/>"), QStringLiteral("<br>")};
    // Fullwidth parentheses: CleanName replaces them with underscores, but CheckName does not
    // report them.
    FReplacedChars = {QString(QChar(0xFF08)), QString(QChar(0xFF09))};
    FHelper = CreateDialectHelper();
    // The modes take FDefaultType as the fill hooks left it; the setting read below changes only
    // FDefaultType, not this list.
    FFieldTypeModes = {FDefaultType.toLower(), FHelper->GetClobTypeName().toLower()};
    const QString setting = TFieldKindTypeMap::DefaultFieldTypeSetting();
    // An empty setting keeps the subclass's default type.
    if (!setting.isEmpty()) {
        FDefaultType = setting;
    }
}

void TTableCreator::BeforeExecute() {}
void TTableCreator::AfterExecute() {}

// Dereferences FTableInfo, so SetTableInfo must come before building, and before CreateIndexes
// reports a refusal.
QString TTableCreator::GetQualifiedTableName() const {
    return FHelper->GetQualifiedName(FTableInfo->SchemaName, FTableInfo->TableName);
}

QString TTableCreator::GetColumnTypeText(const QString& type) const {
    return type;
}

QString TTableCreator::GetTableOptions() const {
    return {};
}

bool TTableCreator::IndexNamesPerDatabase() const {
    return true;
}

void TTableCreator::SetSqlExecutor(TSqlExecutor* executor) {
    FExecutor = executor;
}

int TTableCreator::GetMaxTableNameLength() const {
    return 255;
}

// Defaults to 255 unless a dialect overrides it. BuildFinalNames, IndexName, the primary key
// constraint name, and the field and index checks all use this field limit.
int TTableCreator::GetMaxFieldNameLength() const {
    return 255;
}

QString TTableCreator::NormalizeNameCase(const QString& name) const {
    return name;
}

bool TTableCreator::ShowAutoIncrement() const {
    return false;
}

bool TTableCreator::ShowDefaultValue() const {
    return true;
}

bool TTableCreator::ShowNotNull() const {
    return true;
}

bool TTableCreator::ShowIndexes() const {
    return true;
}

QString TTableCreator::QuotedDefaultClause() const {
    // The value passes through the helper's EscapeString before going between single quotes. The
    // trailing space separates it from " not null " or the auto-increment clause.
    return QStringLiteral(" DEFAULT '") + FHelper->EscapeString(FField.DefaultValue) + QStringLiteral("' ");
}

QString TTableCreator::PlainDefaultClause() const {
    // Matches integers and decimals with an optional minus, true or false in any case, and bit
    // literals. "-1.5" gives " DEFAULT -1.5 ", while "abc" or "1e5" falls back to the quoted form.
    static const QRegularExpression plain(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?|true|false|b'[01]+')$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!plain.match(FField.DefaultValue).hasMatch()) {
        return QuotedDefaultClause();
    }
    return QStringLiteral(" DEFAULT ") + FField.DefaultValue + QLatin1Char(' ');
}

void TTableCreator::PrepareNotNull() {
    TTableInfo& info = *FTableInfo;
    // Rebuilt from scratch: only primary key columns whose flag reads true are marked, so any
    // earlier entries in FieldNotNull are discarded.
    info.FieldNotNull.Clear();
    for (int i = 0; i < info.PrimaryKeyFields.Count(); ++i) {
        if (TextToBool(info.PrimaryKeyFields.ValueFromIndex(i))) {
            info.FieldNotNull.SetValues(info.PrimaryKeyFields.Names(i), BoolToText(true));
        }
    }
    // A unique index allows any number of NULLs: making its column NOT NULL would refuse source rows.
}

void TTableCreator::BuildFinalNames() {
    // Each source name is cut to the limit, and a case-insensitive clash with an earlier final
    // name gets "_2", "_3" and so on. With a limit of 10, "order_date" twice yields "order_date"
    // and "order_da_2", because a name already at the limit loses two characters for the suffix.
    // The list keeps source order, so entry i matches FieldNames[i].
    const int max = GetMaxFieldNameLength();
    FFinalNames.clear();
    for (const QString& source : FTableInfo->FieldNames.Items()) {
        QString name = source.left(max);
        if (IndexOfName(FFinalNames, name) >= 0) {
            const QString stem = name.size() == max ? name.left(max - 2) : name;
            int n = 2;
            do {
                name = stem + QLatin1Char('_') + QString::number(n++);
            } while (IndexOfName(FFinalNames, name) >= 0);
        }
        FFinalNames.append(name);
    }
}

// The column's type and flags are read under its source name, so a column whose name had to be
// cut or numbered keeps them.
void TTableCreator::LoadField(int index) {
    const TTableInfo& info = *FTableInfo;
    const QString source = info.FieldNames[index];
    FField.Clear();
    // FFinalNames must already hold this index, so BuildFinalNames has to run first.
    FField.Name = FFinalNames[index];
    FField.DataType = info.FieldTypes.Values(source);
    FField.NotNull = info.IsNotNull(source);
    FField.PrimaryKey = info.IsPrimaryKey(source);
    FField.AutoIncrement = info.IsAutoIncrement(source);
    FField.DefaultValue = info.DefaultValues.Values(source).trimmed();
    // A column without a known type gets the dialect default, which Initialize may have replaced
    // with the setting.
    if (FField.DataType.isEmpty()) {
        FField.DataType = FDefaultType;
    }
}

void TTableCreator::BuildTableSql() {
    FSql = QStringLiteral("create table ") + GetQualifiedTableName() + QStringLiteral(" (") + CRLF;
    QStringList keys;
    // Every column line ends with a comma and CRLF; the branch below either follows the last comma
    // with the key constraint or strips it.
    for (int i = 0; i < FFinalNames.size(); ++i) {
        LoadField(i);
        FSql += FHelper->QuoteName(FField.Name) + QLatin1Char(' ') + GetColumnTypeText(FField.DataType);
        if (!FField.DefaultValue.isEmpty()) {
            FSql += GetDefaultClause();
        }
        if (FField.NotNull) {
            FSql += QStringLiteral(" not null ");
        }
        if (FField.AutoIncrement) {
            FSql += GetAutoIncrementClause();
        }
        FSql += QLatin1Char(',') + CRLF;
        if (FField.PrimaryKey) {
            keys.append(FHelper->QuoteName(FField.Name));
        }
    }
    // The constraint is added only when some column is a key and no text written so far contains
    // "PRIMARY KEY" in any case.
    if (!keys.isEmpty() && !FSql.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive)) {
        // For table "my table-x" the name becomes "pk_mytable_x". It is cut to the field name
        // limit and quoted only if it is still not a plain identifier.
        QString name = QStringLiteral("pk_") + FTableInfo->TableName;
        name = name.remove(QLatin1Char(' '))
                   .replace(QLatin1Char('-'), QLatin1Char('_'))
                   .left(GetMaxFieldNameLength());
        if (!IsPlainIdentifier(name)) {
            name = FHelper->QuoteName(name);
        }
        FSql += QStringLiteral("CONSTRAINT ") + name + QStringLiteral(" PRIMARY KEY(") +
                keys.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        // Without a constraint, the trailing CRLF is trimmed so the last comma can be chopped.
        FSql = FSql.trimmed();
        if (FSql.endsWith(QLatin1Char(','))) {
            FSql.chop(1);
        }
    }
    // The dialect's table options follow the closing parenthesis.
    FSql += CRLF + QLatin1Char(')') + GetTableOptions();
}

QString TTableCreator::IndexName(const QString& source, QStringList& used) const {
    const QString table = FTableInfo->TableName;
    QString name = source;
    // When IndexNamesPerDatabase is false, the table name is appended unless the name already ends
    // with it: "ix_id" on "orders" becomes "ix_id_orders".
    if (!IndexNamesPerDatabase() && !name.endsWith(table, Qt::CaseInsensitive)) {
        name += QLatin1Char('_') + table;
    }
    name = name.remove(QLatin1Char(' '))
               .left(GetMaxFieldNameLength())
               .replace(QLatin1Char('.'), QLatin1Char('_'));
    // A used name longer than three characters loses its last three for "_" plus a number, so
    // "ix_orders" may become "ix_ord_42". The first 200 tries draw from 0 to 99, and later tries
    // use the count itself from 200 up, so the loop ends. A name of three characters or fewer is
    // kept even if already used.
    if (name.size() > 3 && IndexOfName(used, name) >= 0) {
        const QString stem = name.left(name.size() - 3) + QLatin1Char('_');
        for (int tries = 0; IndexOfName(used, name) >= 0; ++tries) {
            const int n = tries < 200 ? QRandomGenerator::global()->bounded(100) : tries;
            name = stem + QString::number(n);
        }
    }
    used.append(name);
    // The unquoted name is recorded in used, so later clashes compare plain text.
    return IsPlainIdentifier(name) ? name : FHelper->QuoteName(name);
}

void TTableCreator::BuildIndexSqls() {
    const TTableInfo& info = *FTableInfo;
    FIndexSqls.clear();
    QStringList used;
    for (int i = 0; i < info.IndexFields.Count(); ++i) {
        const QString index = info.IndexFields.Names(i);
        const QStringList columns = info.IndexFields.ValueFromIndex(i).split(QLatin1Char(','));
        QStringList quoted;
        bool onKey = false;
        for (const QString& column : columns) {
            // A single primary key column anywhere in the index is enough to skip the whole index.
            onKey = onKey || info.IsPrimaryKey(column);
            const int at = info.FieldNames.IndexOf(column);
            // Columns are renamed to their final names by position in FieldNames; a column not
            // found there is quoted as written.
            quoted.append(FHelper->QuoteName(at >= 0 && at < FFinalNames.size() ? FFinalNames[at] : column));
        }
        if (onKey) {
            continue;
        }
        // Only the exact kind "UNIQUE" makes a unique index; any other kind gives a plain one.
        const bool unique = info.IndexKinds.Values(index) == QLatin1String("UNIQUE");
        FIndexSqls.append(QStringLiteral("create ") + (unique ? QStringLiteral("unique ") : QString()) +
                          QStringLiteral("index ") + IndexName(index, used) + QStringLiteral(" on ") +
                          GetQualifiedTableName() + QStringLiteral(" (") + quoted.join(QLatin1Char(',')) +
                          QLatin1Char(')'));
    }
}

void TTableCreator::BuildSql() {
    // BuildTableSql and BuildIndexSqls read FFinalNames, so BuildFinalNames must precede them.
    // PrepareNotNull rewrites the table info before any column is loaded.
    PrepareNotNull();
    BuildFinalNames();
    BuildTableSql();
    BuildIndexSqls();
}

bool TTableCreator::Run(const QString& sql) {
    if (FExecutor == nullptr) {
        // A missing executor throws, so a false result always comes from the executor itself.
        throw Exception(ClassName() + QStringLiteral(": no SQL executor"));
    }
    return FExecutor->Execute(sql);
}

bool TTableCreator::CreateTable() {
    // Built before the scope, so a build failure skips both BeforeExecute and AfterExecute.
    BuildSql();
    TExecuteScope scope(*this);
    // A refused table statement stops here, and no index is tried.
    if (!Run(FSql)) {
        return false;
    }
    for (const QString& sql : FIndexSqls) {
        // Index results are not checked: a false return neither stops the rest nor changes the
        // result. A throw leaves the loop, with AfterExecute still run.
        Run(sql);
    }
    return true;
}

bool TTableCreator::CreateTableOnly() {
    BuildSql();
    TExecuteScope scope(*this);
    // Leaves FIndexSqls built for a later CreateIndexes.
    return Run(FSql);
}

void TTableCreator::CreateIndexes() {
    TExecuteScope scope(*this);
    // One refused index does not keep the others from being made; all refusals are reported together.
    QStringList refused;
    // Uses FIndexSqls from the last BuildSql; nothing is rebuilt here.
    for (const QString& sql : FIndexSqls) {
        try {
            Run(sql);
        } catch (const std::exception& e) {
            refused.append(sql + QStringLiteral(": ") + ExceptionMessage(e));
        }
    }
    if (!refused.isEmpty()) {
        throw Exception(QStringLiteral("Table ") + GetQualifiedTableName() +
                        QStringLiteral(": the database refused to create an index: ") +
                        refused.join(QStringLiteral("; ")));
    }
}

QString TTableCreator::GetSqlText() const {
    // Each statement, the table statement first, is followed by CRLF.
    QString text = FSql + CRLF;
    for (const QString& sql : FIndexSqls) {
        text += sql + CRLF;
    }
    return text;
}

QString TTableCreator::CleanName(const QString& name, int maxLength) const {
    // " Order Date (UTC)" is trimmed, loses its parentheses, and has its spaces turned into
    // underscores, giving "Order_Date_UTC". The result is then cut to maxLength and its case is
    // normalised by the dialect.
    QString result = name.trimmed();
    for (const QString& c : FRemovedChars + FInvalidRemovedChars) {
        result.remove(c);
    }
    for (const QString& c : LongestFirst(FInvalidReplacedChars + FReplacedChars)) {
        result.replace(c, QStringLiteral("_"));
    }
    return NormalizeNameCase(result.left(maxLength));
}

QString TTableCreator::NormalizeTableName(const QString& name) const {
    return CleanName(name, GetMaxTableNameLength());
}

namespace {
// "items.item" gives "item", "order-item.item_id" gives "order.item_id"; other dots stay.
QString ShortenDottedName(const QString& name) {
    // Each adjacent pair of parts is compared. When a part equals the next part plus "s",
    // everything up to and including that part and its dot is dropped. When a part holds a hyphen
    // and the next part starts with the text after it, that part is cut to its text before the
    // hyphen.
    const QStringList parts = name.split(QLatin1Char('.'));
    QString result = name;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString& p = parts[i];
        const QString& n = parts[i + 1];
        if (p == n + QLatin1Char('s')) {
            const int at = result.indexOf(p + QLatin1Char('.'));
            if (at >= 0) {
                result.remove(0, at + p.size() + 1);
            }
        } else if (p.contains(QLatin1Char('-')) && n.startsWith(TextAfter(p, QStringLiteral("-")))) {
            const int at = result.indexOf(p);
            if (at >= 0) {
                result.replace(at, p.size(), TextBefore(p, QStringLiteral("-")));
            }
        }
    }
    return result;
}
} // namespace

QString TTableCreator::NormalizeFieldName(const QString& name) const {
    // Shortening runs before cleaning, because cleaning turns dots into underscores and the parts
    // could no longer be split.
    return CleanName(ShortenDottedName(name.trimmed()), GetMaxFieldNameLength());
}

QString TTableCreator::CheckName(const QString& name, int maxLength, const QString& what) const {
    // Length is checked first, so a name that is both too long and holds bad characters reports
    // only its length.
    if (name.size() > maxLength) {
        return what + QStringLiteral(" length can not > ") + QString::number(maxLength) + QLatin1Char('.');
    }
    QString found;
    // Quotes, brackets and fullwidth parentheses are not in these lists, so they pass the check;
    // each found character is listed followed by a space.
    for (const QString& c : FInvalidRemovedChars + FInvalidReplacedChars) {
        if (name.contains(c)) {
            found += c + QLatin1Char(' ');
        }
    }
    if (found.isEmpty()) {
        // An empty result means the name is acceptable.
        return {};
    }
    return what + QStringLiteral(" can not contain char \" ") + found + QStringLiteral(" \".");
}

QString TTableCreator::ValidateTableName(const QString& name) const {
    return CheckName(name, GetMaxTableNameLength(), QStringLiteral("Table Name"));
}

QString TTableCreator::ValidateFieldName(const QString& name) const {
    return CheckName(name, GetMaxFieldNameLength(), QStringLiteral("Field Name"));
}

QString TTableCreator::ValidateIndexName(const QString& name) const {
    // Index names share the field name limit.
    return CheckName(name, GetMaxFieldNameLength(), QStringLiteral("Index Name"));
}
