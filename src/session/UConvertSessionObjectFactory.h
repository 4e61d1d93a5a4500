#pragma once
// Creates sessions, option objects, executors and outputers per convert type by composed class names.

#include "core/UObject.h"

class TConvertSessionObjectFactory : public TObject {
    PD_CLASS(TConvertSessionObjectFactory)
public:
    ~TConvertSessionObjectFactory() override = default;
};
