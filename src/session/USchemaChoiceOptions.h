#pragma once
// The chosen tables of one source schema (table sets): points the source options at one of them.

#include "session/USourceItemsOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceSetChoiceOptions.h"

class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
    PD_CLASS(TSchemaChoiceOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    int GetItemCount() const override { return static_cast<int>(Items.Items.size()); }
    QString GetItemName(int index) const override { return Items.Items.at(index); }
    void ConfigSourceOptions(TSourceOptions& sourceOptions, int index) override;
    QString GetSetDescription() const override;

    TSourceSchemaOptions Schema;
    TSourceItemsOptions Items;
};
