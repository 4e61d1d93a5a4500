#pragma once
// Bulk load of a TVirtualTable into a table (MySQL: LOAD DATA LOCAL from memory).

#include "core/UObject.h"

class TUniConnection;
class TVirtualTable;

class TUniLoader : public TComponent {
    PD_CLASS(TUniLoader)
public:
    explicit TUniLoader(TComponent* owner = nullptr) : TComponent(owner) {}

    TUniConnection* Connection = nullptr;
    QString TableName; // as it goes into the statement (already quoted)

    // Loads every row of table; columns are matched by the table's field names.
    void LoadFromDataSet(const TVirtualTable& table);
};
