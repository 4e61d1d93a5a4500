#pragma once
// Decides whether a session differs from its file and asks the user to save it. The questions and the
// save dialog belong to the front end, which installs them; without them nothing is asked.

#include "core/UObject.h"

#include <functional>

class TConvertSession;

// What the save dialog reports back.
struct TSessionSaveResult {
    bool Saved = false;
    bool MakeBatchFile = false; // "Save && Make Batch File" was chosen
    QString FileName;
};

class TSessionSaver : public TObject {
    PD_CLASS(TSessionSaver)
public:
    using TConfirm = std::function<bool(const QString& question)>;
    using TSaveDialog = std::function<TSessionSaveResult(TConvertSession& session)>;

    void SetConfirm(TConfirm confirm) { FConfirm = std::move(confirm); }
    void SetSaveDialog(TSaveDialog dialog) { FSaveDialog = std::move(dialog); }

    // Without a file name a session counts as modified; otherwise a blank session of the same type is
    // loaded from the file and compared.
    bool IsModified(TConvertSession& session) const;
    // True when the session is not blank, is modified and the user answers yes to
    // "Save changed session now?" + CR LF + its description.
    bool AskSaveChanged(TConvertSession& session) const;
    TSessionSaveResult ShowSaveDialog(TConvertSession& session) const;

    // The file name, or the summary when the session has none.
    static QString SessionDescription(const TConvertSession& session);

private:
    TConfirm FConfirm;
    TSaveDialog FSaveDialog;
};
