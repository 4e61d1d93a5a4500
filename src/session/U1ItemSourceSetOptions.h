/*
 * Declares a source set that always reports one item, named and described by its source options.
 */
#pragma once
// One item: saves, loads and describes its source options.

#include "session/USourceSetOptions.h"

class T1ItemSourceSetOptions : public TSourceSetOptions {
    PD_CLASS(T1ItemSourceSetOptions)
public:
    T1ItemSourceSetOptions(TConvertSessionObjectFactory& factory, const QString& sourceType);

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Always one item, and configuring it does nothing.
    int GetItemCount() const override { return 1; }
    void ConfigItem(int /*index*/) override {}
    QString GetItemName(int index) const override;
    QString GetSourceDescription() const override;
};
