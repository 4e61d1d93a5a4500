#pragma once
// Saves sessions for the wizards and, when asked, makes a batch file for the saved session.

#include "session/USessionSaver.h"

#include <functional>
#include <memory>

class TLogonBatchFileCreator;

class TSessionManager : public TObject {
    PD_CLASS(TSessionManager)
public:
    using TMakeBatchFile = std::function<void(TLogonBatchFileCreator* creator, const QString& sessionFile)>;

    TSessionManager();
    ~TSessionManager() override;

    void SetBatchFileCreator(TLogonBatchFileCreator* creator) { FBatchFileCreator = creator; }
    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator; }
    TSessionSaver& Saver() const { return *FSaver; }
    // The front end's batch-file dialog, opened after "Save && Make Batch File".
    void SetMakeBatchFile(TMakeBatchFile makeBatchFile) { FMakeBatchFile = std::move(makeBatchFile); }

    bool AskSaveChanged(TConvertSession& session) const;
    bool SaveWithDialog(TConvertSession& session) const;

private:
    TLogonBatchFileCreator* FBatchFileCreator = nullptr;
    std::unique_ptr<TSessionSaver> FSaver;
    TMakeBatchFile FMakeBatchFile;
};
