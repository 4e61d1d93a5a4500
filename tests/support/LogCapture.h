#pragma once
// Collects the lines the "Global" logger writes while the object lives (each "[level]\t" + message).

#include "core/ULog.h"
#include "core/ULogAppender.h"

#include <QStringList>

class TLogCapture : public TLogAppender {
public:
    TLogCapture() { TLog::GetGlobalLogger()->AddAppender(this); }
    ~TLogCapture() override { TLog::GetGlobalLogger()->RemoveAppender(this); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    void Append(const QString& text) override { FLines.append(text); }
    const QStringList& Lines() const { return FLines; }
    // Lines that begin with the text (after the level prefix).
    QStringList LinesStartingWith(const QString& start) const {
        QStringList found;
        for (const QString& line : FLines) {
            if (line.section(QLatin1Char('\t'), 1).startsWith(start)) {
                found.append(line);
            }
        }
        return found;
    }
    void Clear() { FLines.clear(); }

private:
    QStringList FLines;
};
