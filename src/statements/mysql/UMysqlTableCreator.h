/*
 * Declares the MySQL specialisation of the table creator; every member overrides one dialect
 * detail of the base: helper, default and auto-increment clauses, table options, type lists,
 * name-length limits, name case and the auto-increment switch.
 */
#pragma once

#include "statements/UTableCreator.h"

// MySQL DDL: back-quoted lower-case names up to 64 characters, AUTO_INCREMENT, utf8 table options.
class TMysqlTableCreator : public TTableCreator {
    PD_CLASS(TMysqlTableCreator)
public:
    TMysqlTableCreator();

    std::unique_ptr<TDBHelper> CreateDialectHelper() const override;
    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override;
    QString GetTableOptions() const override;
    void FillDataTypes() override;
    void FillLobTypes() override;
    int GetMaxTableNameLength() const override;
    int GetMaxFieldNameLength() const override;
    QString NormalizeNameCase(const QString& name) const override;
    bool ShowAutoIncrement() const override;
};
