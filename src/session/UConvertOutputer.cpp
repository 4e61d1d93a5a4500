/*
 * Supplies the default run-progress operation and, in Start, points the borrowed status's five
 * callbacks at this outputer's event operations.
 */
#include "session/UConvertOutputer.h"

#include "session/UConvertStatus.h"

void TConvertOutputer::OnRunProgress(int /*running*/, int /*ended*/, int /*total*/, qint64 /*rows*/,
                                     double /*elapsedMs*/) {}

void TConvertOutputer::Start() {
    // Without a status, Start connects nothing and no item events reach this outputer.
    if (FStatus == nullptr) {
        return;
    }
    // The callbacks capture this, so the outputer must outlive every use of the status's
    // callbacks.
    FStatus->OnError = [this](TConvertStatus& s) { OnError(s); };
    FStatus->OnMessage = [this](TConvertStatus& s) { OnMessage(s); };
    FStatus->OnStart = [this](TConvertStatus& s) { OnStart(s); };
    FStatus->OnEnd = [this](TConvertStatus& s) { OnEnd(s); };
    FStatus->OnProgress = [this](TConvertStatus& s) { OnProgress(s); };
}
