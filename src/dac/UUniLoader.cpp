/*
 * Checks that a connection is set, skips an empty table, then hands the table and TableName to a
 * loader from the open provider connection.
 */
#include "dac/UUniLoader.h"

#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UVirtualTable.h"

void TUniLoader::LoadFromDataSet(const TVirtualTable& table) {
    if (Connection == nullptr) {
        throw EUniError(0, QStringLiteral("Connection is not set"));
    }
    if (table.RecordCount() == 0) {
        return;
    }
    Connection->Native()->CreateLoader()->Load(TableName, table);
}
