#pragma once
// Metadata of a connection as rows: kinds "Tables", "Columns", "Indexes", "IndexColumns".
//   Tables:       TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE
//   Columns:      TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, POSITION, DATA_TYPE,
//                 DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, DEFAULT_VALUE
//   Indexes:      TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_CATALOG, INDEX_SCHEMA, INDEX_NAME, UNIQUE
//   IndexColumns: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_CATALOG, INDEX_SCHEMA, INDEX_NAME,
//                 COLUMN_NAME, COLUMN_POSITION, SORT_ORDER
// Restrictions are name=value (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, INDEX_NAME).

#include "core/UStringList.h"
#include "dac/UVirtualTable.h"

class TUniConnection;

class TUniMetaData : public TComponent {
    PD_CLASS(TUniMetaData)
public:
    explicit TUniMetaData(TComponent* owner = nullptr) : TComponent(owner) {}

    TUniConnection* Connection = nullptr;
    QString MetaDataKind;
    TStringList Restrictions;

    void Open(); // fills Rows()
    void Close() { FRows.ClearFields(); }
    const TVirtualTable& Rows() const { return FRows; }

private:
    TVirtualTable FRows;
};
