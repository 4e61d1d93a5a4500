#pragma once
// Item map of a many-to-one session: every item goes into the one destination, so the destination
// options learn which item is the first (writer set up) and the last (writer finished).

#include "session/UItemMapOptions.h"

class TNTo1ItemMapOptions : public TItemMapOptions {
    PD_CLASS(TNTo1ItemMapOptions)
public:
    bool SameAs(const TDataConvertModel& other) const override {
        return dynamic_cast<const TNTo1ItemMapOptions*>(&other) != nullptr;
    }
    void ConfigItem(int index) override;
};
