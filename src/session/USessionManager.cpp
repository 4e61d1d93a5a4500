/*
 * Forwards the save question and the save dialog to its owned saver, and starts the batch-file
 * callback after a save that asked for one.
 */
#include "session/USessionManager.h"

#include <QFile>

TSessionManager::TSessionManager() : FSaver(std::make_unique<TSessionSaver>()) {}

TSessionManager::~TSessionManager() = default;

bool TSessionManager::AskSaveChanged(TConvertSession& session) const {
    return FSaver->AskSaveChanged(session);
}

bool TSessionManager::SaveWithDialog(TConvertSession& session) const {
    const TSessionSaveResult result = FSaver->ShowSaveDialog(session);
    // The callback runs only if it is installed, the dialog saved, the user asked for a batch file
    // and the file exists on disk.
    if (result.Saved && result.MakeBatchFile && FMakeBatchFile && QFile::exists(result.FileName)) {
        FMakeBatchFile(FBatchFileCreator, result.FileName);
    }
    return result.Saved;
}
