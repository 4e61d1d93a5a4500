#pragma once
// Writes one-line shell scripts that run a saved session unattended with its logons.

#include "core/UObject.h"

class TLogonOption;

class TLogonBatchFileCreator : public TObject {
    PD_CLASS(TLogonBatchFileCreator)
public:
    void SetLogonOptions(TLogonOption* source, TLogonOption* dest) {
        FSourceLogonOption = source;
        FDestLogonOption = dest;
    }
    TLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
    TLogonOption* DestLogonOption() const { return FDestLogonOption; }

private:
    TLogonOption* FSourceLogonOption = nullptr;
    TLogonOption* FDestLogonOption = nullptr;
};
