#pragma once

#include "core/UObject.h"
#include "core/UStringList.h"
#include "dac/UDataTypes.h"

#include <QStringList>
#include <memory>

class TUniConnection;

// Everything that differs between SQL dialects outside the type mapping: identifier quoting, string
// escaping, row limits, upsert statements, date functions, commit settings. Stateless; one
// subclass per database, created by name.
class TDBHelper : public TObject {
    PD_CLASS(TDBHelper)
public:
    // The helper registered for the database type; a provider name ("MySQL") serves as well.
    static std::unique_ptr<TDBHelper> Create(const QString& dbType);

    virtual QString QuoteName(const QString& name) const;
    virtual QString EscapeString(const QString& text) const;
    virtual bool UseTransactions() const;
    virtual int GetCommitInterval() const;
    // values[i] is the value expression of fields[i]; keyField is left out of the update part.
    virtual QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                                 const QStringList& fields, const QString& keyField) const = 0;
    virtual QString GetParamExpression(const QString& paramName, TFieldType dbType) const;
    virtual QString GetLobParamExpression(const QString& paramName, TFieldType dbType) const;
    virtual QString GetCurrentDateTimeSql() const;
    virtual bool HasStringToDateFunction() const = 0;
    virtual QString GetStringToDateFunction(TFieldType fieldType) const;
    // True when the server reads a date text "yyyy-MM-dd[ HH:mm:ss]" into a date or date-time column
    // as the string-to-date function reads it with that layout.
    virtual bool ReadsCanonicalDateText() const { return false; }
    virtual QString GetTestConnectionSql() const;
    // Cancelling a running statement from a second connection: the query that gives the session's
    // id, and the statement that ends what that session runs. Empty where the dialect has none (the
    // client library's own break serves there).
    virtual QString GetSessionIdSql() const { return {}; }
    virtual QString GetCancelStatementSql(qint64 sessionId) const {
        (void)sessionId;
        return {};
    }
    virtual QString AddRowLimit(const QString& sql, int rowCount) const;
    virtual QString FormatDateColumn(const QString& name, const QString& format) const;
    virtual QString FormatNumberColumn(const QString& name, const QString& format) const;
    virtual QString GetBlobTypeName() const;
    virtual QString GetClobTypeName() const;
    virtual bool CanUseLoader(TUniConnection* connection) const;
    virtual bool IsSimpleSelect(TUniConnection* connection, const QString& sql) const;
    // Adjusts a name=type list that is about to become a table of this dialect.
    virtual void AdjustFieldTypes(TStringList& fieldTypes) const;
    // For a table a script creates: what the dictionary and a select on the created table would report
    // for a column of this DDL type (its data-access type and its dictionary type text).
    virtual TFieldType CreatedColumnFieldType(const QString& ddlType) const;
    virtual QString CreatedColumnDictionaryType(const QString& ddlType) const;

    // SQL scripts. The lines a new script starts with (the client tool's settings, each line ended by
    // CR LF); stopOnError adds the line that ends the run at the first failed statement.
    virtual QString ScriptHeader(bool stopOnError) const;
    // A statement in a script, ended by its terminator and the script's line break.
    virtual QString ScriptStatement(const QString& sql) const;
    // A statement text with the script's line breaks (the statements are built with CR LF).
    virtual QString ScriptText(const QString& sql) const { return sql; }
    // The literal of a text value in a script: quoted and escaped.
    virtual QString ScriptTextLiteral(const QString& text) const;
    // The literal of a text value for a column of the national character set: one whose characters
    // do not pass through the database character set on their way.
    virtual QString NationalTextLiteral(const QString& text) const { return ScriptTextLiteral(text); }
    // Whether a date value in a script needs its layout stated (the session's default is unknown).
    virtual bool ScriptDatesNeedFormat() const { return false; }
    // Whether binary values go into a script as bytes (ScriptBinaryLiteral) rather than as texts.
    virtual bool ScriptsBinaryValues() const { return false; }
    // The literal of a binary value; empty when the value is too long for one: then the row's
    // statement takes a variable filled by ScriptRowWithLobs.
    virtual QString ScriptBinaryLiteral(const QByteArray& bytes) const;
    // The row's statement (as ScriptText gives it, ended by its terminator) run with each variable
    // filled with its bytes.
    virtual QString ScriptRowWithLobs(const QString& statement, const QStringList& variables,
                                      const QList<QByteArray>& values) const;

    // Schema and table as a session names them, trimmed: a part that is already a well-formed quoted
    // name (`t`, `db`.`t`) is kept as it is, any other text is quoted as one name. The schema part and
    // "." are left out when the schema is empty or the table is written with its own schema.
    QString GetQualifiedName(const QString& schema, const QString& table) const;
    // The same with the table taken as one name whatever it looks like: a name read from the
    // database's own dictionary.
    QString GetLiteralQualifiedName(const QString& schema, const QString& table) const;
    // The character that encloses a quoted name (a null character when names are not quoted).
    virtual QChar IdentifierQuote() const { return {}; }
    // Whether the dialect can write this name quoted (its quote character is doubled inside).
    virtual bool CanQuoteName(const QString& name) const {
        (void)name;
        return true;
    }
    // The name the dialect stores for name written unquoted, when name is a valid unquoted identifier
    // of the dialect (Oracle: upper case); otherwise name itself, which then has to stay quoted.
    virtual QString FoldedName(const QString& name) const { return name; }
    // One or more names, each enclosed in IdentifierQuote with inner quotes doubled, joined by ".".
    bool IsQuotedName(const QString& text) const;
    // The names of such a text, unquoted; empty when the text is not a well-formed quoted name.
    QStringList SplitQuotedName(const QString& text) const;
    QString JoinQuotedNames(const QStringList& names) const;

protected:
    // The text escaped and enclosed in single quotes, built in one allocation (every text value of a
    // script passes here).
    QString QuotedLiteral(const QString& text) const;
    // quote + name with every quote doubled + quote.
    static QString QuoteWith(QChar quote, const QString& name);
    // A session's text: kept when it is already a well-formed quoted name, else QuoteName.
    QString QuoteSessionName(const QString& text) const;
    // quoted field + "=" + value for every field but keyField (compared exactly), joined by ",".
    QString JoinAssignments(const QStringList& values, const QStringList& fields,
                            const QString& keyField) const;
};
