#pragma once
// Overall progress of a set session: one step per item whose result is not "Failed", taken when the
// executor reports the item's destination. The progress monitor comes from the front end.

#include "session/UBatchOutputer.h"

#include <memory>

class TProgressMonitor;

class TProgressBatchOutputer : public TBatchOutputer {
    PD_CLASS(TProgressBatchOutputer)
public:
    // The monitor's refresh step is 1; its unit word is the item noun ("tables").
    TProgressBatchOutputer(std::unique_ptr<TProgressMonitor> monitor, const QString& unitWord);
    ~TProgressBatchOutputer() override;

    void SetSource(const QString& text) override;
    void SetStatus(const QString& text) override;
    void SetRows(int rows) override;
    void SetDest(const QString& text) override;
    void Start() override;
    void SetItemCount(int count) override;
    // Appends "Total Records: <n>" to the monitor's message.
    void End(int totalRows) override;
    void ShowMessage(const QString& text) override;

    TProgressMonitor* Monitor() const { return FMonitor.get(); }
    int DoneCount() const { return FDone; }

private:
    void Update();

    std::unique_ptr<TProgressMonitor> FMonitor;
    QString FSource;
    QString FDest;
    int FDone = 0;
    int FRows = 0;
    int FItemCount = 0;
};
