#include "session/UIterativeConverter.h"

#include "core/ULog.h"

#include <QCoreApplication>

namespace {
constexpr int LoggedErrorsPerItem = 5;
constexpr int EventIntervalMs = 20;
} // namespace

TIterativeConverter::TIterativeConverter() {
    FEventTimer.start();
}

void TIterativeConverter::StartConvert() {
    FStopped = false;
    FLoggedErrors = 0;
    CalcTotalRows();
    FStatus.Start();
}

void TIterativeConverter::EndConvert() {
    CountUnreadRows();
    FStatus.Accounted = true;
    if (!FStopped) {
        FStatus.FixTotal();
    }
    FStatus.Finish();
}

bool TIterativeConverter::Execute() {
    FFault.clear();
    FSourceEnded = false;
    FStatus.ResetCounts();
    try {
        Init();
        StartConvert();
        RunLoop();
        EndConvert();
    } catch (...) {
        Final();
        throw;
    }
    Final();
    return true;
}

void TIterativeConverter::RunLoop() {
    FHandledRows = 0;
    FStepName = QStringLiteral("HasNext");
    while (true) {
        if (!HasNext()) {
            FSourceEnded = true;
            break;
        }
        if (ShouldStop()) {
            break;
        }
        FStepName = QStringLiteral("ConvertOneRecord");
        ConvertOneRecord();
        FStepName = QStringLiteral("DoAfterConvertOneRecord");
        FStatus.ReadRows = GetRowIndex();
        FStatus.ConvertedRows = qMax(0, FStatus.ReadRows - FStatus.ErrorCount);
        FStatus.RaiseProgress();
        if (!FFault.isEmpty()) {
            break; // nothing more may be read: the rows could not go anywhere
        }
        ProcessMessages();
        FStepName = QStringLiteral("Next");
        Next();
        ++FHandledRows;
        FStepName = QStringLiteral("HasNext");
    }
}

void TIterativeConverter::EndByFault(const QString& reason) {
    if (FFault.isEmpty()) {
        FFault = reason;
    }
}

void TIterativeConverter::CountUnreadRows() {
    if (FSourceEnded) {
        FStatus.UnreadRows = 0;
    } else if (FStatus.TotalRows >= 0) {
        FStatus.UnreadRows = qMax(0, FStatus.TotalRows - FStatus.ReadRows);
    } else {
        FStatus.UnreadRows = -1;
    }
}

bool TIterativeConverter::ShouldStop() {
    if (FStopped) {
        return true;
    }
    if (FErrorLimit > 0 && FStatus.ErrorCount > FErrorLimit) {
        FStatus.Message = QStringLiteral("Maxinum error count (") + QString::number(FErrorLimit) +
                          QStringLiteral(") exceeded. ");
        TLog::GetGlobalLogger()->Info(FStatus.Message);
        FStatus.RaiseMessage();
        return true;
    }
    return !IsRecordCountUnknown() && FStatus.TotalRows >= 0 && FStatus.TotalRows < GetRowIndex();
}

void TIterativeConverter::RecordError(const QString& text, int rows) {
    FStatus.ErrorCount += rows;
    FStatus.LastError = text;
    FStatus.RaiseError();
    if (FLoggedErrors < LoggedErrorsPerItem) {
        ++FLoggedErrors;
        TLog::GetGlobalLogger()->Error(text);
    }
}

void TIterativeConverter::ProcessMessages() {
    if (QCoreApplication::instance() == nullptr || FEventTimer.elapsed() < EventIntervalMs) {
        return;
    }
    FEventTimer.restart();
    QCoreApplication::processEvents();
}
