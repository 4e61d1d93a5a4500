#pragma once
// The source side of a session: one source options object configured for the item being converted,
// plus (for sets) the choice of items.

#include "core/UDataConvertModel.h"

#include <memory>

class TConvertSessionObjectFactory;
class TSourceOptions;

class TSourceSetOptions : public TDataConvertModel {
    PD_CLASS(TSourceSetOptions)
public:
    ~TSourceSetOptions() override;

    const QString& ItemType() const { return FItemType; }
    TSourceOptions* SourceOptions() const { return FSourceOptions.get(); }

    virtual int GetItemCount() const = 0;
    // Points the source options at the item of that index.
    virtual void ConfigItem(int index) = 0;
    // Name of the item of that index (without configuring it).
    virtual QString GetItemName(int index) const = 0;
    // What GetSummary shows for the source side.
    virtual QString GetSourceDescription() const = 0;
    // Short name of the current item.
    QString GetSourceItemDesc() const;

protected:
    // The source options come from the factory's "SourceOptions" role for the item type.
    TSourceSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType);

private:
    QString FItemType;
    std::unique_ptr<TSourceOptions> FSourceOptions;
};
