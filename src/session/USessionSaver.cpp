/*
 * Compares a session with the file it came from and runs the save question or save dialog through
 * callbacks that the front end installs. Without those callbacks, the question answers no and the
 * dialog reports nothing saved.
 */
#include "session/USessionSaver.h"

#include "session/UConvertSession.h"

bool TSessionSaver::IsModified(TConvertSession& session) const {
    if (session.FileName().isEmpty()) {
        return true;
    }
    // A fresh session of the same type is loaded from disk, so the comparison goes through SameAs
    // rather than through a change flag.
    auto blank = session.CreateBlank();
    blank->LoadFromFile(session.FileName());
    return !session.SameAs(*blank);
}

bool TSessionSaver::AskSaveChanged(TConvertSession& session) const {
    // The blank test runs first, so a blank session never triggers a file load.
    if (session.IsBlank() || !IsModified(session) || !FConfirm) {
        return false;
    }
    return FConfirm(QStringLiteral("Save changed session now?\r\n") + SessionDescription(session));
}

TSessionSaveResult TSessionSaver::ShowSaveDialog(TConvertSession& session) const {
    return FSaveDialog ? FSaveDialog(session) : TSessionSaveResult{};
}

QString TSessionSaver::SessionDescription(const TConvertSession& session) {
    return session.FileName().isEmpty() ? session.GetSummary() : session.FileName();
}
