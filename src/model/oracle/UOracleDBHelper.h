#pragma once

#include "model/UDBHelper.h"

// Oracle dialect: double-quoted names, ROWNUM limits, MERGE upserts, to_date/to_timestamp.
class TOracleDBHelper : public TDBHelper {
    PD_CLASS(TOracleDBHelper)
public:
    QString QuoteName(const QString& name) const override;
    QChar IdentifierQuote() const override;
    bool CanQuoteName(const QString& name) const override;
    QString FoldedName(const QString& name) const override;
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& fields, const QString& keyField) const override;
    QString GetCurrentDateTimeSql() const override;
    bool HasStringToDateFunction() const override;
    QString GetStringToDateFunction(TFieldType fieldType) const override;
    // An unquoted number does not depend on the session's decimal character, as a quoted one does.
    QString GetTestConnectionSql() const override;
    QString AddRowLimit(const QString& sql, int rowCount) const override;
    QString FormatDateColumn(const QString& name, const QString& format) const override;
    QString FormatNumberColumn(const QString& name, const QString& format) const override;
    bool CanUseLoader(TUniConnection* connection) const override;
    bool IsSimpleSelect(TUniConnection* connection, const QString& sql) const override;
    // NUMBER(p,s) wider than Oracle's 38 digits becomes a plain NUMBER, with a warning per column.
    void AdjustFieldTypes(TStringList& fieldTypes) const override;

    TFieldType CreatedColumnFieldType(const QString& ddlType) const override;
    QString CreatedColumnDictionaryType(const QString& ddlType) const override;
    // SQL*Plus and SQLcl: no substitution variables (an "&" in the data must not prompt).
    QString ScriptHeader(bool stopOnError) const override;
    // Scripts for SQL*Plus and SQLcl: lines end with LF (a CR before it would stay in a command and
    // hide a terminator from the tool), no literal holds a line break and no line grows beyond what the
    // tools read.
    QString ScriptStatement(const QString& sql) const override;
    QString ScriptText(const QString& sql) const override;
    // Pieces of at most 500 characters joined by "||", line breaks as CHR(13) and CHR(10), a text of
    // more than 4000 bytes (the longest literal) as a CLOB.
    QString ScriptTextLiteral(const QString& text) const override;
    // A text with characters beyond ASCII as UNISTR pieces of escaped UTF-16 (an NCLOB beyond the
    // longest national expression); ASCII texts as ScriptTextLiteral gives them.
    QString NationalTextLiteral(const QString& text) const override;
    bool ScriptsBinaryValues() const override { return true; }
    bool ScriptDatesNeedFormat() const override { return true; }
    // HEXTORAW of the bytes up to 2000 bytes (the longest RAW of SQL), else empty.
    QString ScriptBinaryLiteral(const QByteArray& bytes) const override;
    // A PL/SQL block that fills temporary BLOBs piece by piece, runs the statement and frees them.
    QString ScriptRowWithLobs(const QString& statement, const QStringList& variables,
                              const QList<QByteArray>& values) const override;

    // Path of the client's loader program; empty when there is none.
    static QString LoaderPath();
};
