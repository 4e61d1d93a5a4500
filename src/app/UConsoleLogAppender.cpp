/*
 * Splits each logger line at its first tab into level and message; error and fatal messages go to
 * standard error with an "error: " prefix, all others to the console as plain lines.
 */
#include "app/UConsoleLogAppender.h"

#include "app/UCmdLineConsole.h"

void TConsoleLogAppender::Append(const QString& text) {
    // The logger hands over "[level]\t" + message.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // Without a tab the level is empty and the whole text is shown as a plain line.
    const QString level = tab < 0 ? QString() : text.left(tab);
    const QString message = tab < 0 ? text : text.mid(tab + 1);
    if (level == QLatin1String("[error]") || level == QLatin1String("[fatal]")) {
        FConsole->ErrorLine(QStringLiteral("error: ") + message);
        return;
    }
    FConsole->Line(message);
}
