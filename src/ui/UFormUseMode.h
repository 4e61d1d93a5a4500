#pragma once
// How a logon dialog is used: testing a configuration (stays open), a single logon (closes once
// connected), one page of the two-page logon, or driven by its caller without buttons or status.

enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };
