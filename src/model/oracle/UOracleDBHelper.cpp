#include "model/oracle/UOracleDBHelper.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "dac/UUniConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {
const QString CRLF = QStringLiteral("\r\n");
constexpr int MaxNumberPrecision = 38;

// The precision of "number(p)" or "number(p,s)", or 0 for any other type text.
int NumberPrecision(const QString& type) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*number\\s*\\(\\s*(\\d+)\\s*(,[^)]*)?\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(type);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
} // namespace

// Oracle has no way to write a double quote inside a quoted name ("a""b" reads as a name and an
// alias), and no object can be named so: such a name is refused rather than sent.
QString TOracleDBHelper::QuoteName(const QString& name) const {
    if (!CanQuoteName(name)) {
        throw Exception(QStringLiteral("An Oracle name cannot contain a double quote or a null character: ") +
                        name);
    }
    return QuoteWith(QLatin1Char('"'), name);
}

bool TOracleDBHelper::CanQuoteName(const QString& name) const {
    return !name.contains(QLatin1Char('"')) && !name.contains(QChar(0));
}

namespace {
// Oracle's reserved words: unquoted they are refused as names.
const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = {
        "ACCESS",    "ADD",     "ALL",        "ALTER",      "AND",        "ANY",       "AS",
        "ASC",       "AUDIT",   "BETWEEN",    "BY",         "CHAR",       "CHECK",     "CLUSTER",
        "COLUMN",    "COMMENT", "COMPRESS",   "CONNECT",    "CREATE",     "CURRENT",   "DATE",
        "DECIMAL",   "DEFAULT", "DELETE",     "DESC",       "DISTINCT",   "DROP",      "ELSE",
        "EXCLUSIVE", "EXISTS",  "FILE",       "FLOAT",      "FOR",        "FROM",      "GRANT",
        "GROUP",     "HAVING",  "IDENTIFIED", "IMMEDIATE",  "IN",         "INCREMENT", "INDEX",
        "INITIAL",   "INSERT",  "INTEGER",    "INTERSECT",  "INTO",       "IS",        "LEVEL",
        "LIKE",      "LOCK",    "LONG",       "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
        "MODIFY",    "NOAUDIT", "NOCOMPRESS", "NOT",        "NOWAIT",     "NULL",      "NUMBER",
        "OF",        "OFFLINE", "ON",         "ONLINE",     "OPTION",     "OR",        "ORDER",
        "PCTFREE",   "PRIOR",   "PUBLIC",     "RAW",        "RENAME",     "RESOURCE",  "REVOKE",
        "ROW",       "ROWID",   "ROWNUM",     "ROWS",       "SELECT",     "SESSION",   "SET",
        "SHARE",     "SIZE",    "SMALLINT",   "START",      "SUCCESSFUL", "SYNONYM",   "SYSDATE",
        "TABLE",     "THEN",    "TO",         "TRIGGER",    "UID",        "UNION",     "UNIQUE",
        "UPDATE",    "USER",    "VALIDATE",   "VALUES",     "VARCHAR",    "VARCHAR2",  "VIEW",
        "WHENEVER",  "WHERE",   "WITH"};
    return words;
}

// 30 bytes: the limit of every release; longer names stay as they are and quoted.
constexpr int MaxPortableNameBytes = 30;
} // namespace

QString TOracleDBHelper::FoldedName(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    const QString upper = name.toUpper();
    if (name.size() > MaxPortableNameBytes || !plain.match(name).hasMatch() ||
        ReservedWords().contains(upper)) {
        return name;
    }
    return upper;
}

QChar TOracleDBHelper::IdentifierQuote() const {
    return QLatin1Char('"');
}

QString TOracleDBHelper::GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                                      const QStringList& fields, const QString& keyField) const {
    const QString keyValue = values.value(fields.indexOf(keyField));
    return QStringLiteral("MERGE INTO ") + GetQualifiedName(schema, table) +
           QStringLiteral(" USING dual ON (") + QuoteName(keyField) + QLatin1Char('=') + keyValue +
           QStringLiteral(")") + CRLF + QStringLiteral("WHEN MATCHED THEN UPDATE SET ") +
           JoinAssignments(values, fields, keyField) + CRLF +
           QStringLiteral("WHEN NOT MATCHED THEN INSERT (") + JoinQuotedNames(fields) + QStringLiteral(")") +
           CRLF + QStringLiteral("VALUES (") + values.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString TOracleDBHelper::GetCurrentDateTimeSql() const {
    return QStringLiteral("sysdate");
}

bool TOracleDBHelper::HasStringToDateFunction() const {
    return true;
}

QString TOracleDBHelper::GetStringToDateFunction(TFieldType fieldType) const {
    switch (fieldType) {
    case ftDate:
    case ftTime:
    case ftDateTime:
        return QStringLiteral("to_date");
    case ftTimeStamp:
        return QStringLiteral("to_timestamp");
    case ftTimeStampOffset:
        return QStringLiteral("to_timestamp_tz");
    default:
        return {};
    }
}

QString TOracleDBHelper::GetTestConnectionSql() const {
    return QStringLiteral("select sysdate from dual");
}

QString TOracleDBHelper::AddRowLimit(const QString& sql, int rowCount) const {
    const QString joiner =
        sql.toLower().contains(QStringLiteral("where")) ? QStringLiteral(" and") : QStringLiteral(" where");
    return sql + joiner + QStringLiteral(" ROWNUM <= ") + QString::number(rowCount);
}

// The format goes between single quotes, so it is escaped: a quote in a session's format must
// not end the literal.
QString TOracleDBHelper::FormatDateColumn(const QString& name, const QString& format) const {
    if (format.isEmpty() || format.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0) {
        return QuoteName(name);
    }
    const QString quoted = QuoteName(name);
    return QStringLiteral("to_char(%1,'%2') %3").arg(quoted, EscapeString(format), quoted);
}

QString TOracleDBHelper::FormatNumberColumn(const QString& name, const QString& format) const {
    if (format.isEmpty()) {
        return QuoteName(name);
    }
    const QString quoted = QuoteName(name);
    return QStringLiteral("ltrim(to_char(%1,'%2')) %3").arg(quoted, EscapeString(format), quoted);
}

QString TOracleDBHelper::LoaderPath() {
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    if (!home.isEmpty()) {
        const QString path = QDir(home).filePath(QStringLiteral("bin/sqlldr"));
        if (QFileInfo(path).isExecutable()) {
            return path;
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("sqlldr"));
}

bool TOracleDBHelper::CanUseLoader(TUniConnection* connection) const {
    if (connection == nullptr || LoaderPath().isEmpty()) {
        return false;
    }
    return connection->SpecificOptions.Values(QStringLiteral("Direct"))
               .compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0;
}

bool TOracleDBHelper::IsSimpleSelect(TUniConnection*, const QString& sql) const {
    const QString lower = sql.toLower();
    return !lower.contains(QStringLiteral(" pivot")) && !lower.contains(QStringLiteral(" unpivot"));
}

void TOracleDBHelper::AdjustFieldTypes(TStringList& fieldTypes) const {
    for (int i = 0; i < fieldTypes.Count(); ++i) {
        const QString type = fieldTypes.ValueFromIndex(i);
        if (NumberPrecision(type) <= MaxNumberPrecision) {
            continue;
        }
        // Oracle refuses such a column (ORA-01727); NUMBER without precision keeps 38 digits, and
        // values with more are refused row by row rather than rounded.
        TLog::GetGlobalLogger()->Warn(QStringLiteral("Column ") + fieldTypes.Names(i) + QStringLiteral(": ") +
                                      type +
                                      QStringLiteral(" is wider than Oracle's 38 digits; created as number"));
        fieldTypes.SetStrings(i, fieldTypes.Names(i) + QStringLiteral("=number"));
    }
}
