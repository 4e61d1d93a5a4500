#pragma once
// The destination side of a session: one destination options object configured for the item being
// converted, plus (for sets) the container that receives the items.

#include "core/UDataConvertModel.h"

#include <memory>

class TConvertSessionObjectFactory;
class TDestOptions;

class TDestSetOptions : public TDataConvertModel {
    PD_CLASS(TDestSetOptions)
public:
    ~TDestSetOptions() override;

    const QString& ItemType() const { return FItemType; }
    TDestOptions* DestOptions() const { return FDestOptions.get(); }

    // Points the destination options at the named item (sets only).
    virtual void ConfigItem(const QString& itemName) = 0;
    // What GetSummary shows for the destination side.
    virtual QString GetDestDescription() const = 0;
    // Short name of the current item.
    QString GetDestItemDesc() const;

protected:
    // The destination options come from the factory's "DestOptions" role for the item type.
    TDestSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType);

private:
    QString FItemType;
    std::unique_ptr<TDestOptions> FDestOptions;
};
