#include "app/UConsoleConvertOutputer.h"

#include "app/UCmdLineConsole.h"
#include "session/UConvertStatus.h"
#include "session/ULogConvertOutputer.h"

TConsoleConvertOutputer::TConsoleConvertOutputer(std::unique_ptr<TOutputer> inner, TCmdLineConsole* console)
    : FInner(std::move(inner)), FInnerConvert(dynamic_cast<TConvertOutputer*>(FInner.get())),
      FConsole(console) {}

TConsoleConvertOutputer::~TConsoleConvertOutputer() = default;

void TConsoleConvertOutputer::Start() {
    if (FInnerConvert != nullptr) {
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
    FInner->Output(text);
    FConsole->Line(text);
}

void TConsoleConvertOutputer::OnStart(TConvertStatus& status) {
    FRowErrors = 0;
    if (FInnerConvert != nullptr) {
        FInnerConvert->OnStart(status);
    }
}

void TConsoleConvertOutputer::OnError(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        FInnerConvert->OnError(status);
    }
    ++FRowErrors;
    if (FRowErrors <= RowErrorsShown) {
        FConsole->ErrorLine(status.LastError);
    } else if (FRowErrors == RowErrorsShown + 1) {
        FConsole->ErrorLine(QStringLiteral("(further row errors of this item are only in the log file)"));
    }
}

void TConsoleConvertOutputer::OnMessage(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        FInnerConvert->OnMessage(status);
    }
    FConsole->Line(status.Message);
}

void TConsoleConvertOutputer::OnProgress(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        FInnerConvert->OnProgress(status);
    }
    FConsole->Progress(status.ConvertedRows, status.TotalRows, status.Elapsed());
}

void TConsoleConvertOutputer::OnEnd(TConvertStatus& status) {
    if (FInnerConvert != nullptr) {
        FInnerConvert->OnEnd(status);
    }
    FConsole->Progress(status.ConvertedRows, status.TotalRows, status.Elapsed(), true);
    FConsole->EndProgress();
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        FConsole->Line(status.SourceDesc);
        FConsole->Line(status.DestDesc);
    }
    FConsole->Line(TLogConvertOutputer::SummaryText(status));
}
