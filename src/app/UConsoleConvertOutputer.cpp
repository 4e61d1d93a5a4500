/*
 * Wraps another outputer and mirrors its report on the console. When the inner outputer is a
 * TConvertOutputer, it shares this object's status and receives each status event before the
 * screen is updated. The screen gets report lines through Line, row errors on standard error, and
 * progress redraws. If the inner outputer throws, its error is written once to standard error
 * together with the text it failed to log, and then rethrown. Per item, row errors beyond
 * RowErrorsShown are left to the log, and one note marks where that starts.
 */
#include "app/UConsoleConvertOutputer.h"

#include "app/UCmdLineConsole.h"
#include "core/UException.h"
#include "session/UConvertStatus.h"
#include "session/ULogConvertOutputer.h"

// FInnerConvert is null when the inner outputer is not a TConvertOutputer; the event handlers then
// update only the console.
TConsoleConvertOutputer::TConsoleConvertOutputer(std::unique_ptr<TOutputer> inner, TCmdLineConsole* console)
    : FInner(std::move(inner)), FInnerConvert(dynamic_cast<TConvertOutputer*>(FInner.get())),
      FConsole(console) {}

TConsoleConvertOutputer::~TConsoleConvertOutputer() = default;

void TConsoleConvertOutputer::Start() {
    if (FInnerConvert != nullptr) {
        // A convert outputer shares this object's status instead of being started; any other
        // outputer gets its own Start.
        FInnerConvert->SetStatus(Status());
    } else {
        FInner->Start();
    }
    // The status events come here and are passed on.
    TConvertOutputer::Start();
}

void TConsoleConvertOutputer::Clear() {
    FInner->Clear();
}

void TConsoleConvertOutputer::Output(const QString& text) {
    try {
        FInner->Output(text);
    } catch (const std::exception& e) {
        // The text goes to standard error and the exception is rethrown, so the normal screen line
        // below is skipped.
        LogFileFailed(e, text);
        throw;
    }
    FConsole->Line(text);
}

void TConsoleConvertOutputer::LogFileFailed(const std::exception& e, const QString& text) {
    // The log cannot hold the rest of the report: the screen must not point to it.
    if (!FLogFileFailed) {
        FLogFileFailed = true;
        FConsole->ErrorLine(QStringLiteral("error: ") + ExceptionMessage(e));
    }
    if (!text.isEmpty()) {
        FConsole->ErrorLine(text);
    }
}

void TConsoleConvertOutputer::OnStart(TConvertStatus& status) {
    // Resets the row-error count at the start of each item.
    FRowErrors = 0;
    if (FInnerConvert != nullptr) {
        try {
            FInnerConvert->OnStart(status);
        } catch (const std::exception& e) {
            LogFileFailed(e, QString());
            throw;
        }
    }
}

void TConsoleConvertOutputer::OnError(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        try {
            FInnerConvert->OnError(status);
        } catch (const std::exception& e) {
            LogFileFailed(e, status.LastError);
            throw;
        }
    }
    ++FRowErrors;
    // Errors numbered 1 to RowErrorsShown are shown, the next one prints the note instead, and
    // later ones print nothing; the note is left out when the log file has failed.
    if (FRowErrors <= RowErrorsShown) {
        FConsole->ErrorLine(status.LastError);
    } else if (FRowErrors == RowErrorsShown + 1 && !FLogFileFailed) {
        FConsole->ErrorLine(QStringLiteral("(further row errors of this item are only in the log file)"));
    }
}

void TConsoleConvertOutputer::OnMessage(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        try {
            FInnerConvert->OnMessage(status);
        } catch (const std::exception& e) {
            LogFileFailed(e, status.Message);
            throw;
        }
    }
    FConsole->Line(status.Message);
}

void TConsoleConvertOutputer::OnProgress(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        try {
            FInnerConvert->OnProgress(status);
        } catch (const std::exception& e) {
            LogFileFailed(e, QString());
            throw;
        }
    }
    FConsole->Progress(status.ConvertedRows, status.TotalRows, status.Elapsed());
}

void TConsoleConvertOutputer::OnRunProgress(int running, int ended, int total, qint64 rows,
                                            double elapsedMs) {
    // Run progress from several workers goes only to the screen, throttled like the per-item line.
    FConsole->ProgressLine(TCmdLineConsole::RunProgressText(running, ended, total, rows, elapsedMs));
}

void TConsoleConvertOutputer::OnEnd(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        try {
            FInnerConvert->OnEnd(status);
        } catch (const std::exception& e) {
            // The summary is passed along so that it reaches standard error when the log could not
            // take it.
            LogFileFailed(e, TLogConvertOutputer::SummaryText(status));
            throw;
        }
    }
    // Forced so the final counts appear even if the last redraw was under the interval ago;
    // EndProgress then leaves the line in place.
    FConsole->Progress(status.ConvertedRows, status.TotalRows, status.Elapsed(), true);
    FConsole->EndProgress();
    // The two descriptions are printed only when both are present.
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        FConsole->Line(status.SourceDesc);
        FConsole->Line(status.DestDesc);
    }
    FConsole->Line(TLogConvertOutputer::SummaryText(status));
}
