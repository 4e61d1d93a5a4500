/*
 * Default behaviour for the per-dialect helper, which subclasses change through the virtual
 * members. By default names pass through unquoted, a single quote in a string is doubled,
 * parameters are written ":name", SQL gets no row limit, commits come every 1000 rows, and script
 * statements end with ";" and CR LF. The non-virtual naming members are built on SplitQuotedName,
 * which parses text written with the subclass's IdentifierQuote. This lets GetQualifiedName keep
 * names that are already quoted and quote any other text once.
 */
#include "model/UDBHelper.h"

#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/URttiUtil.h"

#include <algorithm>

// Creates the object registered under a class name composed from dbType and "DBHelper".
std::unique_ptr<TDBHelper> TDBHelper::Create(const QString& dbType) {
    return TRttiUtil::CreateObjectAs<TDBHelper>(ComposeClassName(dbType, QStringLiteral("DBHelper")));
}

QString TDBHelper::QuoteName(const QString& name) const {
    return name;
}

// "it's" becomes "it''s"; QuotedLiteral adds the outer quotes.
QString TDBHelper::EscapeString(const QString& text) const {
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

bool TDBHelper::UseTransactions() const {
    return true;
}

int TDBHelper::GetCommitInterval() const {
    return 1000;
}

QString TDBHelper::GetParamExpression(const QString& paramName, TFieldType) const {
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetLobParamExpression(const QString& paramName, TFieldType) const {
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetCurrentDateTimeSql() const {
    return {};
}

// A subclass that reports a string-to-date function but keeps this body gets an exception naming
// its class. Without such a function the empty text is returned.
QString TDBHelper::GetStringToDateFunction(TFieldType) const {
    if (HasStringToDateFunction()) {
        throw Exception(QStringLiteral("Class: ") + ClassName() +
                        QStringLiteral(" Should implement GetStringToDateFunction"));
    }
    return {};
}

QString TDBHelper::GetTestConnectionSql() const {
    return {};
}

QString TDBHelper::AddRowLimit(const QString& sql, int) const {
    return sql;
}

QString TDBHelper::FormatDateColumn(const QString& name, const QString&) const {
    return QuoteName(name);
}

QString TDBHelper::FormatNumberColumn(const QString& name, const QString&) const {
    return QuoteName(name);
}

QString TDBHelper::GetBlobTypeName() const {
    return QStringLiteral("BLOB");
}

QString TDBHelper::GetClobTypeName() const {
    return QStringLiteral("CLOB");
}

bool TDBHelper::CanUseLoader(TUniConnection*) const {
    return false;
}

bool TDBHelper::IsSimpleSelect(TUniConnection*, const QString&) const {
    return true;
}

void TDBHelper::AdjustFieldTypes(TStringList&) const {}

// Each quote inside the name is doubled: with '"' as the quote, the name a"b gives "a""b".
QString TDBHelper::QuoteWith(QChar quote, const QString& name) {
    QString result;
    result.reserve(name.size() + 2);
    result += quote;
    for (const QChar c : name) {
        result += c;
        if (c == quote) {
            result += quote;
        }
    }
    result += quote;
    return result;
}

// Reads one or more quoted names joined by ".". With ` as the quote, `db`.`t` gives [db, t] and
// `a``b` gives [a`b]. The result is an empty list for: text not starting with the quote, an
// unclosed or empty name, a name CanQuoteName rejects, a character other than "." after a name, a
// trailing ".", an empty text, or a dialect without a quote character.
QStringList TDBHelper::SplitQuotedName(const QString& text) const {
    const QChar quote = IdentifierQuote();
    QStringList parts;
    if (quote.isNull()) {
        return parts;
    }
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != quote) {
            return {};
        }
        QString part;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
            if (text[i] != quote) {
                part += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == quote) {
                part += quote;
                ++i;
            } else {
                closed = true;
                ++i;
                break;
            }
        }
        if (!closed || part.isEmpty() || !CanQuoteName(part)) {
            return {};
        }
        parts.append(part);
        // After a closed name the text must either end or go on with "." and at least one more
        // character.
        if (i < text.size() && (text[i] != QLatin1Char('.') || i + 1 == text.size())) {
            return {};
        }
        ++i; // the "." between two names
    }
    return parts;
}

bool TDBHelper::IsQuotedName(const QString& text) const {
    return !SplitQuotedName(text).isEmpty();
}

QString TDBHelper::QuoteSessionName(const QString& text) const {
    return IsQuotedName(text) ? text : QuoteName(text);
}

// With schema "x", the table `db`.`t` is returned unchanged, while the table "t" becomes
// QuoteSessionName("x") + "." + QuoteName("t").
QString TDBHelper::GetQualifiedName(const QString& schema, const QString& table) const {
    const QString name = QuoteSessionName(table.trimmed());
    const QString owner = schema.trimmed();
    // A table already written `db`.`t` names its own schema.
    if (owner.isEmpty() || SplitQuotedName(table.trimmed()).size() > 1) {
        return name;
    }
    return QuoteSessionName(owner) + QLatin1Char('.') + name;
}

QString TDBHelper::GetLiteralQualifiedName(const QString& schema, const QString& table) const {
    // The table is quoted as it is, untrimmed, even if it already looks quoted. Only the schema
    // may be kept as written.
    const QString name = QuoteName(table);
    const QString owner = schema.trimmed();
    return owner.isEmpty() ? name : QuoteSessionName(owner) + QLatin1Char('.') + name;
}

QString TDBHelper::JoinQuotedNames(const QStringList& names) const {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names) {
        quoted.append(QuoteName(name));
    }
    return quoted.join(QLatin1Char(','));
}

// Values and fields are paired by position. values.value(i) gives an empty text where values is
// shorter than fields.
QString TDBHelper::JoinAssignments(const QStringList& values, const QStringList& fields,
                                   const QString& keyField) const {
    QStringList assignments;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i] != keyField) {
            assignments.append(QuoteName(fields[i]) + QLatin1Char('=') + values.value(i));
        }
    }
    return assignments.join(QLatin1Char(','));
}

TFieldType TDBHelper::CreatedColumnFieldType(const QString& /*ddlType*/) const {
    return ftUnknown;
}

QString TDBHelper::CreatedColumnDictionaryType(const QString& ddlType) const {
    return ddlType;
}

QString TDBHelper::ScriptHeader(bool /*stopOnError*/) const {
    return {};
}

QString TDBHelper::ScriptStatement(const QString& sql) const {
    return sql + QStringLiteral(";\r\n");
}

// Writes the opening quote, the escaped text and the closing quote into a string of exactly
// escaped.size() + 2 characters: "it's" gives 'it''s'.
QString TDBHelper::QuotedLiteral(const QString& text) const {
    const QString escaped = EscapeString(text);
    QString literal(escaped.size() + 2, Qt::Uninitialized);
    QChar* out = literal.data();
    out[0] = QLatin1Char('\'');
    std::copy(escaped.cbegin(), escaped.cend(), out + 1);
    out[escaped.size() + 1] = QLatin1Char('\'');
    return literal;
}

QString TDBHelper::ScriptTextLiteral(const QString& text) const {
    return QuotedLiteral(text);
}

// Each byte becomes one character through Latin-1, then the text literal rules apply.
QString TDBHelper::ScriptBinaryLiteral(const QByteArray& bytes) const {
    return ScriptTextLiteral(QString::fromLatin1(bytes));
}

QString TDBHelper::ScriptRowWithLobs(const QString& statement, const QStringList& /*variables*/,
                                     const QList<QByteArray>& /*values*/) const {
    return statement;
}
