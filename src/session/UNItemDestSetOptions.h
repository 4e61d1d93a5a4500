#pragma once
// A destination set (many to many): only the container options are persisted; the destination
// options are a template configured again for every item.

#include "session/UDestSetOptions.h"

class TDestSetContainOptions;

class TNItemDestSetOptions : public TDestSetOptions {
    PD_CLASS(TNItemDestSetOptions)
public:
    TNItemDestSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType);
    ~TNItemDestSetOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void Refresh() override;

    void ConfigItem(const QString& itemName) override;
    QString GetDestDescription() const override;

    TDestSetContainOptions* ContainOptions() const { return FContainOptions.get(); }

private:
    std::unique_ptr<TDestSetContainOptions> FContainOptions;
};
