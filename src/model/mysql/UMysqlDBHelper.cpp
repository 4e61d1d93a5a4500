/*
 * Builds MySQL SQL texts and adjusts the column types of a table to be created. Names are quoted
 * with back quotes through the shared QuoteWith, literals escape backslash and quote with
 * backslashes, upserts add ON DUPLICATE KEY UPDATE to the base class's name and assignment joins,
 * and binary parameters are wrapped in unhex. AdjustFieldTypes makes two passes over the name=type
 * list: it sums the varchar sizes, then, only when the sum is too large, turns long varchars into
 * text.
 */
#include "model/mysql/UMysqlDBHelper.h"

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Size of a "...varchar(N)..." type text; 0 when it cannot be read.
int VarcharSize(const QString& type) {
    // Example: "VARCHAR(100)" gives 100; "varchar(max)" gives 0 because toInt fails, and a missing
    // ')' also gives 0.
    const QString marker = QStringLiteral("varchar(");
    const int start = type.toLower().indexOf(marker);
    if (start < 0) {
        return 0;
    }
    const int from = start + marker.size();
    const int end = type.indexOf(QLatin1Char(')'), from);
    return end < 0 ? 0 : type.mid(from, end - from).trimmed().toInt();
}

// Above 20000 summed varchar characters the types are rewritten, and then only varchars larger
// than 250 become text.
constexpr int MaxVarcharSum = 20000;
constexpr int MaxKeptVarchar = 250;
} // namespace

// Always one name: a back quote inside is doubled, so no name can end the quoting early.
QString TMysqlDBHelper::QuoteName(const QString& name) const {
    return QuoteWith(QLatin1Char('`'), name);
}

QChar TMysqlDBHelper::IdentifierQuote() const {
    return QLatin1Char('`');
}

QString TMysqlDBHelper::EscapeString(const QString& text) const {
    // Most texts hold neither character; one look at each is much quicker than the replace passes.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\\' || c == u'\''; })) {
        return text;
    }
    QString result = text;
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return result.replace(QLatin1Char('\''), QStringLiteral("\\'"));
}

int TMysqlDBHelper::GetCommitInterval() const {
    return 50;
}

QString TMysqlDBHelper::GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                                     const QStringList& fields, const QString& keyField) const {
    // Values are joined as they come, so they must already be SQL texts in the order of fields;
    // the three parts are separated by CRLF.
    return QStringLiteral("INSERT INTO ") + GetQualifiedName(schema, table) + QStringLiteral(" (") +
           JoinQuotedNames(fields) + QStringLiteral(")") + CRLF + QStringLiteral("VALUES (") +
           values.join(QLatin1Char(',')) + QStringLiteral(")") + CRLF +
           QStringLiteral("ON DUPLICATE KEY UPDATE ") + JoinAssignments(values, fields, keyField);
}

namespace {
QString HexParamExpression(const QString& paramName, TFieldType dbType) {
    // Example: parameter p of type ftBytes gives unhex(:p); any other type gives :p.
    const QString param = QLatin1Char(':') + paramName;
    return dbType == ftBytes || dbType == ftVarBytes ? QStringLiteral("unhex(") + param + QLatin1Char(')')
                                                     : param;
}
} // namespace

QString TMysqlDBHelper::GetParamExpression(const QString& paramName, TFieldType dbType) const {
    return HexParamExpression(paramName, dbType);
}

// LOB parameters follow the same rule as plain ones.
QString TMysqlDBHelper::GetLobParamExpression(const QString& paramName, TFieldType dbType) const {
    return HexParamExpression(paramName, dbType);
}

bool TMysqlDBHelper::HasStringToDateFunction() const {
    return true;
}

QString TMysqlDBHelper::GetStringToDateFunction(TFieldType) const {
    return QStringLiteral("str_to_date");
}

QString TMysqlDBHelper::GetTestConnectionSql() const {
    return QStringLiteral("select now()");
}

QString TMysqlDBHelper::GetSessionIdSql() const {
    return QStringLiteral("select connection_id()");
}

QString TMysqlDBHelper::GetCancelStatementSql(qint64 sessionId) const {
    // KILL QUERY stops the statement running on that connection id and leaves the connection open.
    return QStringLiteral("kill query ") + QString::number(sessionId);
}

QString TMysqlDBHelper::AddRowLimit(const QString& sql, int rowCount) const {
    // Appended at the very end: "select * from t" with 10 gives "select * from t limit 10".
    return sql + QStringLiteral(" limit ") + QString::number(rowCount);
}

QString TMysqlDBHelper::GetClobTypeName() const {
    return QStringLiteral("TEXT");
}

bool TMysqlDBHelper::IsSimpleSelect(TUniConnection*, const QString& sql) const {
    // Counts "select" anywhere in the lower-cased text; one or none is simple, so a query with a
    // subquery (two) is not.
    return sql.toLower().count(QStringLiteral("select")) < 2;
}

void TMysqlDBHelper::AdjustFieldTypes(TStringList& fieldTypes) const {
    // The sum is long long so that many large sizes cannot overflow it.
    long long sum = 0;
    for (int i = 0; i < fieldTypes.Count(); ++i) {
        const QString type = fieldTypes.ValueFromIndex(i);
        if (type.toLower().contains(QStringLiteral("varchar"))) {
            sum += VarcharSize(type);
        }
    }
    // At or under the limit every type is left unchanged.
    if (sum <= MaxVarcharSum) {
        return;
    }
    for (int i = 0; i < fieldTypes.Count(); ++i) {
        const QString type = fieldTypes.ValueFromIndex(i);
        // The whole entry becomes name=text, dropping the size and the rest of the type text.
        // Example: sizes 15000, 6000 and 100 sum to 21100, so the first two become text and the
        // 100 stays.
        if (type.toLower().contains(QStringLiteral("varchar")) && VarcharSize(type) > MaxKeptVarchar) {
            fieldTypes.SetStrings(i, fieldTypes.Names(i) + QStringLiteral("=text"));
        }
    }
}
