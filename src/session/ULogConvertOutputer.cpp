/*
 * Writes row errors, messages and each item's closing summary through Output; the start and
 * progress events write nothing.
 */
#include "session/ULogConvertOutputer.h"

#include "session/UConvertStatus.h"

void TLogConvertOutputer::OnError(TConvertStatus& status) {
    Output(status.LastError);
}

void TLogConvertOutputer::OnMessage(TConvertStatus& status) {
    Output(status.Message);
}

void TLogConvertOutputer::OnEnd(TConvertStatus& status) {
    const QString text = SummaryText(status);
    // The two descriptions are written only as a pair, when both ends have one.
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        Output(status.SourceDesc);
        Output(status.DestDesc);
    }
    Output(text);
}

QString TLogConvertOutputer::SummaryText(const TConvertStatus& status) {
    QString text = QString::number(status.ConvertedRows) + QStringLiteral(" records") +
                   QStringLiteral("    Elapsed: ") + FormatElapsedTime(status.Elapsed());
    // For example, 100 converted rows and 3 errors give "100 records    Elapsed: …" followed by ".
    // 3 rows can not convert.".
    if (status.ErrorCount > 0) {
        text += QStringLiteral(".  ") + QString::number(status.ErrorCount) +
                QStringLiteral(" rows can not convert.");
    }
    return text;
}
