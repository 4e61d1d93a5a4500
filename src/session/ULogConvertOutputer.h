#pragma once
// The outputer of unattended runs: report lines, row errors, messages and one summary line per item go
// to the conversion log file; nothing is written per row.

#include "session/UConvertOutputer.h"

class TLogConvertOutputer : public TConvertOutputer {
    PD_CLASS(TLogConvertOutputer)
public:
    TLogConvertOutputer() = default;
    explicit TLogConvertOutputer(const QString& logFile) { SetLogFile(logFile); }

    void OnError(TConvertStatus& status) override;
    void OnMessage(TConvertStatus& status) override;
    void OnStart(TConvertStatus& /*status*/) override {}
    // The descriptions of both ends, then "<n> records    Elapsed: hh:mm:ss[.  <e> rows can not convert.]"
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& /*status*/) override {}

    static QString SummaryText(const TConvertStatus& status);
};
