#pragma once
// The MySQL provider component a MySQL logon keeps for its lifetime; the provider itself lives in
// the data-access layer and is found by the connection's ProviderName.

#include "core/UObject.h"

class TMySQLUniProvider : public TComponent {
    PD_CLASS(TMySQLUniProvider)
public:
    using TComponent::TComponent;
};
