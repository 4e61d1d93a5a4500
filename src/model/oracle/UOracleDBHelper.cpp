#include "model/oracle/UOracleDBHelper.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "dac/UUniConnection.h"
#include "dac/oracle/UOracleTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString LF = QStringLiteral("\n");
constexpr int ScriptPiece = 500;        // characters of a text piece: at most 1500 bytes on a line
constexpr int LongestLiteral = 4000;    // bytes of a text literal and of a VARCHAR2 expression
constexpr int LongestRaw = 2000;        // bytes of a RAW in SQL
constexpr int HexPiece = 1000;          // bytes written per line (2000 hexadecimal digits)
constexpr int LongLiteralOwnLine = 200; // a longer literal starts a line of its own
constexpr int ColumnsPerLine = 8;       // commas of a list on one line of a script

qsizetype Utf8Size(const QString& text) {
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
    }
    return bytes;
}

// The hexadecimal digits of bytes, cut into quoted pieces joined by "||" and line breaks.
QString HexPieces(const QByteArray& bytes) {
    QStringList pieces;
    for (qsizetype at = 0; at < bytes.size(); at += HexPiece) {
        pieces.append(QLatin1Char('\'') + QString::fromLatin1(bytes.mid(at, HexPiece).toHex().toUpper()) +
                      QLatin1Char('\''));
    }
    return pieces.isEmpty() ? QStringLiteral("''") : pieces.join(QStringLiteral("||") + LF);
}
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

// A created table is described like any other: the client's own rule turns the type into a field type
// (character columns as the wide types a Unicode connection gives).
TFieldType TOracleDBHelper::CreatedColumnFieldType(const QString& ddlType) const {
    return PlanOracleColumn(OracleColumnOfDdlType(ddlType), true).Field.DataType;
}

QString TOracleDBHelper::CreatedColumnDictionaryType(const QString& ddlType) const {
    return OracleDictionaryTypeOfDdlType(ddlType);
}

QString TOracleDBHelper::ScriptHeader(bool stopOnError) const {
    QString header = QStringLiteral("SET DEFINE OFF") + LF;
    if (stopOnError) {
        header += QStringLiteral("WHENEVER SQLERROR EXIT FAILURE ROLLBACK") + LF;
    }
    return header;
}

QString TOracleDBHelper::ScriptStatement(const QString& sql) const {
    return ScriptText(sql) + QLatin1Char(';') + LF;
}

// Lines end with LF; a list of many columns or values is cut before every eighth comma, so that a wide
// table's lines stay short however its values come (a line never ends at a comma: the next part may
// start a line of its own, and an empty line would end the statement for SQL*Plus).
QString TOracleDBHelper::ScriptText(const QString& sql) const {
    QString text;
    text.reserve(sql.size() + sql.size() / 64);
    bool quoted = false; // in a '...' literal
    bool named = false;  // in a "..." name
    int depth = 0;
    int commas = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\r' && i + 1 < sql.size() && sql.at(i + 1) == u'\n') {
            continue;
        }
        if (c == u'\n') {
            commas = 0;
        } else if (c == u'\'' && !named) {
            quoted = !quoted;
        } else if (c == u'"' && !quoted) {
            named = !named;
        } else if (quoted || named) {
            // inside a literal or a quoted name
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth <= 1 && ++commas == ColumnsPerLine) {
            text += LF;
            commas = 0;
        }
        text += c;
    }
    return text;
}

QString TOracleDBHelper::ScriptTextLiteral(const QString& text) const {
    const bool breaks =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (!breaks && text.size() <= ScriptPiece) {
        QString literal = QuotedLiteral(text);
        return literal.size() > LongLiteralOwnLine ? LF + literal : literal;
    }
    QStringList parts;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'\r' || c == u'\n') {
            parts.append(c == u'\r' ? QStringLiteral("CHR(13)") : QStringLiteral("CHR(10)"));
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && end - at < ScriptPiece && text.at(end) != u'\r' &&
               text.at(end) != u'\n') {
            ++end;
        }
        // A surrogate pair stays in one piece.
        if (end < text.size() && end - at > 1 && text.at(end - 1).isHighSurrogate()) {
            --end;
        }
        parts.append(QuotedLiteral(text.mid(at, end - at)));
        at = end;
    }
    // Beyond the longest literal only a CLOB holds the whole value.
    if (text.size() * 3 > LongestLiteral && Utf8Size(text) > LongestLiteral) {
        parts.first() = QStringLiteral("TO_CLOB(") + parts.first() + QLatin1Char(')');
    }
    const bool long_ = text.size() > LongLiteralOwnLine;
    const QString joined = parts.join(long_ ? QStringLiteral("||") + LF : QStringLiteral("||"));
    return long_ ? LF + joined : joined;
}

namespace {
constexpr int NationalPiece = 1000;   // characters of a UNISTR argument: at most 1000 code units
constexpr int LongestNational = 2000; // UTF-16 code units of an NVARCHAR2 expression (4000 bytes)

// One UNISTR argument: printable ASCII as it is, every other code unit (and the backslash) escaped.
void AppendUnistrUnit(QString& piece, char16_t u) {
    if (u >= 0x20 && u < 0x7F && u != u'\\') {
        piece += QChar(u);
        if (u == u'\'') {
            piece += QChar(u); // doubled inside the quotes
        }
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    piece += QLatin1Char('\\');
    for (int shift = 12; shift >= 0; shift -= 4) {
        piece += QLatin1Char(digits[(u >> shift) & 0xF]);
    }
}
} // namespace

QString TOracleDBHelper::NationalTextLiteral(const QString& text) const {
    // The statement's own text is converted to the database character set; an escaped UTF-16 text
    // reaches the national column whole whatever that set holds.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        return ScriptTextLiteral(text);
    }
    QStringList parts;
    QString piece;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t u = text.at(at).unicode();
        // A surrogate pair stays in one piece.
        const bool pairStarts = QChar::isHighSurrogate(u) && at + 1 < text.size();
        if (piece.size() >= NationalPiece - (pairStarts ? 10 : 5)) {
            parts.append(QStringLiteral("UNISTR('") + piece + QStringLiteral("')"));
            piece.clear();
        }
        AppendUnistrUnit(piece, u);
    }
    parts.append(QStringLiteral("UNISTR('") + piece + QStringLiteral("')"));
    if (text.size() > LongestNational) {
        parts.first() = QStringLiteral("TO_NCLOB(") + parts.first() + QLatin1Char(')');
    }
    const bool long_ = parts.size() > 1 || parts.first().size() > LongLiteralOwnLine;
    const QString joined = parts.join(QStringLiteral("||") + LF);
    return long_ ? LF + joined : joined;
}

QString TOracleDBHelper::ScriptBinaryLiteral(const QByteArray& bytes) const {
    if (bytes.size() > LongestRaw) {
        return {};
    }
    const QString hex = HexPieces(bytes);
    return bytes.size() > HexPiece ? LF + QStringLiteral("HEXTORAW(") + hex + QLatin1Char(')')
                                   : QStringLiteral("HEXTORAW(") + hex + QLatin1Char(')');
}

QString TOracleDBHelper::ScriptRowWithLobs(const QString& statement, const QStringList& variables,
                                           const QList<QByteArray>& values) const {
    QString block = QStringLiteral("DECLARE") + LF;
    for (const QString& variable : variables) {
        block += QStringLiteral("  ") + variable + QStringLiteral(" BLOB;") + LF;
    }
    block += QStringLiteral("BEGIN") + LF;
    for (int i = 0; i < variables.size(); ++i) {
        const QString& variable = variables.at(i);
        const QByteArray& bytes = values.at(i);
        block += QStringLiteral("  DBMS_LOB.CREATETEMPORARY(") + variable + QStringLiteral(", TRUE);") + LF;
        for (qsizetype at = 0; at < bytes.size(); at += HexPiece) {
            const QByteArray piece = bytes.mid(at, HexPiece);
            block += QStringLiteral("  DBMS_LOB.WRITEAPPEND(%1, %2, HEXTORAW('%3'));")
                         .arg(variable)
                         .arg(piece.size())
                         .arg(QString::fromLatin1(piece.toHex().toUpper())) +
                     LF;
        }
    }
    block += statement;
    for (const QString& variable : variables) {
        block += QStringLiteral("  DBMS_LOB.FREETEMPORARY(") + variable + QStringLiteral(");") + LF;
    }
    return block + QStringLiteral("END;") + LF + QLatin1Char('/') + LF;
}
