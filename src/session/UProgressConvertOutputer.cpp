/*
 * Sends each report line to the page's line callback and then to the log, and maps the status
 * events onto the progress monitor. OnStart sets the total and the refresh step, and OnProgress
 * moves the monitor. OnEnd finishes with the summary text and, after an error, sets an error line.
 */
#include "session/UProgressConvertOutputer.h"

#include "session/UConvertStatus.h"
#include "session/UProgressMonitor.h"

TProgressConvertOutputer::TProgressConvertOutputer(std::unique_ptr<TProgressMonitor> monitor)
    : FMonitor(std::move(monitor)) {}

TProgressConvertOutputer::~TProgressConvertOutputer() = default;

void TProgressConvertOutputer::SetOutputLines(TAddLine addLine, TClearLines clearLines) {
    FAddLine = std::move(addLine);
    FClearLines = std::move(clearLines);
}

void TProgressConvertOutputer::Clear() {
    if (FClearLines) {
        FClearLines();
    }
    FMonitor->Reset();
}

void TProgressConvertOutputer::Output(const QString& text) {
    if (FAddLine) {
        FAddLine(text);
    }
    // The base still writes the line to the log file, whether or not page lines are set.
    TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::OnError(TConvertStatus& status) {
    Output(status.LastError);
}

void TProgressConvertOutputer::OnStart(TConvertStatus& status) {
    FMonitor->StartNow();
    FMonitor->SetTotal(status.TotalRows);
    // For example, 5000 rows give a refresh step of 50.
    FMonitor->SetRefreshStep(TProgressMonitor::CalcRefreshStep(status.TotalRows));
    FMonitor->Progress(0);
}

void TProgressConvertOutputer::OnProgress(TConvertStatus& status) {
    FMonitor->Progress(status.ConvertedRows);
}

void TProgressConvertOutputer::OnEnd(TConvertStatus& status) {
    FMonitor->SetTotal(status.TotalRows);
    FMonitor->Finish(status.ConvertedRows);
    const QString text = SummaryText(status);
    FMonitor->SetMessage(text);
    Output(text);
    // Without a last error, the summary stays the monitor's only message.
    if (status.LastError.isEmpty()) {
        return;
    }
    QString error = QStringLiteral("Error, please see log.    ");
    if (!status.Message.isEmpty()) {
        error += status.Message;
    }
    FMonitor->SetError(error);
}

// For example, 1200 rows with no descriptions and 3 errors give "1200 records,    Elapsed: <time>.
// 3 rows can not convert.".
QString TProgressConvertOutputer::SummaryText(const TConvertStatus& status) {
    QString text = QString::number(status.ConvertedRows) + QStringLiteral(" records") +
                   QStringLiteral(",    Elapsed: ") + FormatElapsedTime(status.Elapsed());
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        text += QStringLiteral(".    ") + status.SourceDesc + QStringLiteral(",    ") + status.DestDesc;
    }
    text += QStringLiteral(".    ");
    if (status.ErrorCount > 0) {
        text += QString::number(status.ErrorCount) + QStringLiteral(" rows can not convert.");
    }
    return text;
}
