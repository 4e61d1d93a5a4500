#pragma once
// The Oracle provider component an Oracle logon keeps for its lifetime; the provider itself lives in
// the data-access layer and is found by the connection's ProviderName.

#include "core/UObject.h"

class TOracleUniProvider : public TComponent {
    PD_CLASS(TOracleUniProvider)
public:
    using TComponent::TComponent;
};
