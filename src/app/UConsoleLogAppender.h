#pragma once
// Shows the command-line logger's messages on the console: errors on standard error, the others as
// report lines (terminal only).

#include "core/ULogAppender.h"

class TCmdLineConsole;

class TConsoleLogAppender : public TLogAppender {
public:
    explicit TConsoleLogAppender(TCmdLineConsole* console) : FConsole(console) { SetInfoLevel(); }
    void Append(const QString& text) override;

private:
    TCmdLineConsole* FConsole; // borrowed
};
