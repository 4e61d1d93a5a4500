#pragma once
// A table structure that belongs to a database: fills its field names, data-access types and dialect
// type texts from a table of that database or from a query on its connection. The factory is borrowed.

#include "model/UTableStruct.h"

class TDBObjectFactory;

class TDBTableStruct : public TTableStruct {
    PD_CLASS(TDBTableStruct)
public:
    // Stores the factory and takes its database type.
    void SetFactory(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return FFactory; }

    // Dialect types of SchemaName.TableName, then its field names and types.
    void FillStruct();
    // The same for a table that does not exist yet (a script creates it): names and types as the
    // dictionary would give them once the columns of these DDL types are created.
    void FillPlanned(const QStringList& names, const QStringList& ddlTypes);
    // Field names and data-access types of the result of sql, without fetching a row.
    void FetchFieldNamesAndTypes(const QString& sql);

private:
    TDBObjectFactory* FFactory = nullptr;
};
