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
    bool ReadsPlainDecimals() const override { return true; }
    QString GetTestConnectionSql() const override;
    QString AddRowLimit(const QString& sql, int rowCount) const override;
    QString FormatDateColumn(const QString& name, const QString& format) const override;
    QString FormatNumberColumn(const QString& name, const QString& format) const override;
    bool CanUseLoader(TUniConnection* connection) const override;
    bool IsSimpleSelect(TUniConnection* connection, const QString& sql) const override;
    // NUMBER(p,s) wider than Oracle's 38 digits becomes a plain NUMBER, with a warning per column.
    void AdjustFieldTypes(TStringList& fieldTypes) const override;

    // Path of the client's loader program; empty when there is none.
    static QString LoaderPath();
};
