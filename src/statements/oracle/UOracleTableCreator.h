#pragma once

#include "statements/UTableCreator.h"

// Oracle DDL: double-quoted upper-case names up to 30 characters, index names carrying the table
// name, sysdate and CURRENT_TIMESTAMP defaults.
class TOracleTableCreator : public TTableCreator {
    PD_CLASS(TOracleTableCreator)
public:
    TOracleTableCreator();

    std::unique_ptr<TDBHelper> CreateDialectHelper() const override;
    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override;
    bool IndexNamesPerDatabase() const override;
    void FillDataTypes() override;
    void FillLobTypes() override;
    int GetMaxTableNameLength() const override;
    int GetMaxFieldNameLength() const override;
    QString NormalizeNameCase(const QString& name) const override;
};
