#pragma once

#include "logon/UDBDictionary.h"

// Dictionary over the data-access layer's metadata: connection caption, tables and views.
class TUniDBDictionary : public TDBDictionary {
    PD_CLASS(TUniDBDictionary)
public:
    QString GetConnectionCaption() const override;
    QStringList GetTableNames(const QString& schema) override;
    QStringList GetViewNames(const QString& schema) override;

protected:
    // The TABLE_TYPE restriction for base tables.
    virtual QString TableTypeName() const;
    QStringList GetTableNamesOfType(const QString& schema, const QString& tableType);
};
