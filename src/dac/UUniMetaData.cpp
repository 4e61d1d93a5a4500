/*
 * Clears the previous fields, has the provider fill rows for MetaDataKind and Restrictions, then
 * opens them.
 */
#include "dac/UUniMetaData.h"

#include "dac/UUniConnection.h"
#include "dac/UUniError.h"

void TUniMetaData::Open() {
    if (Connection == nullptr) {
        throw EUniError(0, QStringLiteral("Connection is not set"));
    }
    FRows.ClearFields();
    Connection->Native()->GetMetaData(MetaDataKind, Restrictions, FRows);
    FRows.Open();
}
