/*
 * Hands each message to AppendLogLine, which time-stamps it and may throw EInOutError.
 */
#include "core/UFileLogAppender.h"

#include "core/ULogUtil.h"

void TFileLogAppender::Append(const QString& text) {
    AppendLogLine(FileName, text);
}
