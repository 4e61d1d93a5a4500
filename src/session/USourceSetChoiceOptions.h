#pragma once
// Base of the options that choose the items of a source set (for tables: a schema and its chosen
// tables) and point the source options at one of them.

#include "core/UDataConvertModel.h"

class TSourceOptions;

class TSourceSetChoiceOptions : public TDataConvertModel {
    PD_CLASS(TSourceSetChoiceOptions)
public:
    virtual int GetItemCount() const = 0;
    virtual QString GetItemName(int index) const = 0;
    // Points the source options at the chosen item of that index.
    virtual void ConfigSourceOptions(TSourceOptions& sourceOptions, int index) = 0;
    // The schema name, or the connection's database name when no schema is set.
    virtual QString GetSetDescription() const = 0;
    // Position of an item among the chosen ones: the one spelt exactly so, else the only one that
    // differs from it in letter case alone; -1 when there is none or more than one such. (MySQL table
    // names can be case-sensitive: "t" and "T" may be two tables, and then neither is guessed.)
    int IndexOfItem(const QString& itemName) const;
    // The rule above in words, for messages.
    static QString ItemMatchRule();
};
