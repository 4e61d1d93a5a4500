#pragma once
// A chosen set of source items (many to one, many to many): the choice options say which items, the
// source options are pointed at one item at a time.

#include "session/USourceSetOptions.h"

class TSourceSetChoiceOptions;

class TNItemSourceSetOptions : public TSourceSetOptions {
    PD_CLASS(TNItemSourceSetOptions)
public:
    // setType: "SetTypeNTo1" or "SetTypeNToN" (also given to the source options).
    TNItemSourceSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType,
                           const QString& setType);
    ~TNItemSourceSetOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    int GetItemCount() const override;
    void ConfigItem(int index) override;
    QString GetItemName(int index) const override;
    QString GetSourceDescription() const override;

    const QString& SetType() const { return FSetType; }
    TSourceSetChoiceOptions* ChoiceOptions() const { return FChoiceOptions.get(); }

private:
    QString FSetType;
    std::unique_ptr<TSourceSetChoiceOptions> FChoiceOptions;
};
