#pragma once
// The convert page's outputer: report lines go to the page's output lines (and the log file), the
// status events drive a progress monitor that the front end supplies.

#include "session/UConvertOutputer.h"

#include <functional>
#include <memory>

class TProgressMonitor;

class TProgressConvertOutputer : public TConvertOutputer {
    PD_CLASS(TProgressConvertOutputer)
public:
    using TAddLine = std::function<void(const QString& line)>;
    using TClearLines = std::function<void()>;

    explicit TProgressConvertOutputer(std::unique_ptr<TProgressMonitor> monitor);
    ~TProgressConvertOutputer() override;

    // The page's output memo; without it only the log file is written.
    void SetOutputLines(TAddLine addLine, TClearLines clearLines);
    TProgressMonitor* Monitor() const { return FMonitor.get(); }

    void Clear() override;
    void Output(const QString& text) override;
    void OnError(TConvertStatus& status) override;
    void OnMessage(TConvertStatus& /*status*/) override {}
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;

    // "<n> records,    Elapsed: hh:mm:ss[.    <source>,    <dest>].    [<e> rows can not convert.]"
    static QString SummaryText(const TConvertStatus& status);

private:
    std::unique_ptr<TProgressMonitor> FMonitor;
    TAddLine FAddLine;
    TClearLines FClearLines;
};
