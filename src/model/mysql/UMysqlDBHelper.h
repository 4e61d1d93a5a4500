#pragma once

#include "model/UDBHelper.h"

// MySQL dialect: back-quoted names, backslash escaping, LIMIT, INSERT ... ON DUPLICATE KEY UPDATE.
class TMysqlDBHelper : public TDBHelper {
    PD_CLASS(TMysqlDBHelper)
public:
    QString QuoteName(const QString& name) const override;
    QChar IdentifierQuote() const override;
    QString EscapeString(const QString& text) const override;
    int GetCommitInterval() const override;
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& fields, const QString& keyField) const override;
    // Binary and varbinary columns receive the hexadecimal texts that binary values travel as.
    QString GetParamExpression(const QString& paramName, TFieldType dbType) const override;
    QString GetLobParamExpression(const QString& paramName, TFieldType dbType) const override;
    bool HasStringToDateFunction() const override;
    QString GetStringToDateFunction(TFieldType fieldType) const override;
    bool ReadsCanonicalDateText() const override { return true; }
    QString GetTestConnectionSql() const override;
    QString GetSessionIdSql() const override;
    QString GetCancelStatementSql(qint64 sessionId) const override;
    QString AddRowLimit(const QString& sql, int rowCount) const override;
    QString GetClobTypeName() const override;
    bool IsSimpleSelect(TUniConnection* connection, const QString& sql) const override;
    // Long varchars become text when the sizes of all varchars add up beyond the row size limit.
    void AdjustFieldTypes(TStringList& fieldTypes) const override;
};
