#pragma once
// Saves sessions and their batch files for the window application.

#include "core/UObject.h"

class TLogonBatchFileCreator;

class TSessionManager : public TObject {
    PD_CLASS(TSessionManager)
public:
    void SetBatchFileCreator(TLogonBatchFileCreator* creator) { FBatchFileCreator = creator; }
    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator; }

private:
    TLogonBatchFileCreator* FBatchFileCreator = nullptr;
};
