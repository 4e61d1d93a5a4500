/*
 * Hands each report line to the log helper with this outputer's log file name.
 */
#include "session/UOutputer.h"

#include "core/ULogUtil.h"

void TOutputer::Output(const QString& text) {
    AppendLogLine(FLogFile, text);
}
