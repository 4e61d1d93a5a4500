/*
 * Turns the executor's per-item calls into steps of a progress monitor. Start resets the counts.
 * Each item's status raises the done count unless it is "Failed". The monitor moves only once the
 * current item's source and destination are both known.
 */
#include "session/UProgressBatchOutputer.h"

#include "session/UProgressMonitor.h"

TProgressBatchOutputer::TProgressBatchOutputer(std::unique_ptr<TProgressMonitor> monitor,
                                               const QString& unitWord)
    : FMonitor(std::move(monitor)) {
    FMonitor->SetRefreshStep(1);
    FMonitor->SetUnitWord(unitWord);
}

TProgressBatchOutputer::~TProgressBatchOutputer() = default;

void TProgressBatchOutputer::Start() {
    FMonitor->Reset();
    FMonitor->StartNow();
    FSource.clear();
    FDest.clear();
    FDone = 0;
    FRows = 0;
    FItemCount = 0;
}

void TProgressBatchOutputer::SetItemCount(int count) {
    FMonitor->SetTotal(count);
    FItemCount = count;
}

void TProgressBatchOutputer::SetSource(const QString& text) {
    FSource = text;
    FDest.clear();
    FRows = 0;
}

void TProgressBatchOutputer::SetStatus(const QString& text) {
    // A failed item adds no step, but Update still runs.
    if (text != QLatin1String("Failed")) {
        ++FDone;
    }
    Update();
}

void TProgressBatchOutputer::SetRows(int rows) {
    FRows = rows;
    Update();
}

void TProgressBatchOutputer::SetDest(const QString& text) {
    FDest = text;
    Update();
}

void TProgressBatchOutputer::Update() {
    // SetSource clears the destination, so a status or row count that comes before SetDest does
    // not move the monitor.
    if (!FSource.isEmpty() && !FDest.isEmpty()) {
        FMonitor->Progress(FDone);
    }
}

void TProgressBatchOutputer::End(int totalRows) {
    FMonitor->AppendMessage(QStringLiteral("Total Records: ") + QString::number(totalRows));
}

void TProgressBatchOutputer::ShowMessage(const QString& text) {
    FMonitor->SetError(text);
}
