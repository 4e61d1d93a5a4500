/*
 * Declares a destination set with exactly one item, whose saved form and description are those of
 * its destination options.
 */
#pragma once
// One destination item: saves, loads and describes its destination options.

#include "session/UDestSetOptions.h"

class T1ItemDestSetOptions : public TDestSetOptions {
    PD_CLASS(T1ItemDestSetOptions)
public:
    T1ItemDestSetOptions(TConvertSessionObjectFactory& factory, const QString& destType);

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Configuring by name does nothing, because the single item is the destination options
    // themselves.
    void ConfigItem(const QString& /*itemName*/) override {}
    QString GetDestDescription() const override;
};
