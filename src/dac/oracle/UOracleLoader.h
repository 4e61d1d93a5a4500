#pragma once
// Bulk load into an Oracle table: one INSERT bound with arrays, run in batches with per-row errors.

#include "dac/UUniProvider.h"

class TOracleConnection;

class TOracleLoader : public IProviderLoader {
public:
    explicit TOracleLoader(TOracleConnection* connection) : FConnection(connection) {}
    // Columns are the table's fields, quoted as given. Raises the first failing row's error with its
    // 1-based row number after the other rows were written.
    void Load(const QString& tableName, const TVirtualTable& table) override;

private:
    TOracleConnection* FConnection;
};
