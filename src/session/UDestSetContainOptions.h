#pragma once
// Base of the options that hold a destination set (for tables: a schema receiving tables) and point
// the destination options at one item of it.

#include "core/UDataConvertModel.h"

class TDestOptions;

class TDestSetContainOptions : public TDataConvertModel {
    PD_CLASS(TDestSetContainOptions)
public:
    virtual void ConfigItem(TDestOptions& destOptions, const QString& itemName) = 0;
    // The schema name, or the connection's database name when no schema is set.
    virtual QString GetSetDescription() const = 0;
};
