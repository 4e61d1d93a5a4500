#pragma once
// Item map of a one-to-one session: one item, nothing to persist or configure.

#include "session/UItemMapOptions.h"

class T1To1ItemMapOptions : public TItemMapOptions {
    PD_CLASS(T1To1ItemMapOptions)
public:
    bool SameAs(const TDataConvertModel& other) const override {
        return dynamic_cast<const T1To1ItemMapOptions*>(&other) != nullptr;
    }
};
