#include "session/UIterativeConverter.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/UStopSignal.h"

#include <QCoreApplication>
#include <QThread>

namespace {
constexpr int LoggedErrorsPerItem = 5;
constexpr int EventIntervalMs = 20;
} // namespace

TIterativeConverter::TIterativeConverter() {
    FEventTimer.start();
}

void TIterativeConverter::StartConvert() {
    FStopped = false;
    FFaultReason.clear();
    FLoggedErrors = 0;
    CalcTotalRows();
    FStatus.Start();
}

void TIterativeConverter::EndItemWith(const QString& reason) {
    if (FFaultReason.isEmpty()) {
        FFaultReason = reason;
    }
}

void TIterativeConverter::EndConvert() {
    CountUnreadRows();
    FStatus.Accounted = true;
    if (!FStopped && FFaultReason.isEmpty()) {
        FStatus.FixTotal();
    }
    FStatus.Finish();
}

bool TIterativeConverter::Execute() {
    FSourceEnded = false;
    FStatus.ResetCounts();
    try {
        Init();
        StartConvert();
        RunLoop();
        EndConvert();
    } catch (...) {
        FinalQuietly();
        throw;
    }
    if (FFaultReason.isEmpty()) {
        Final();
        return true;
    }
    // The fault is what the item failed of; a clean-up failure after it is only logged.
    FinalQuietly();
    throw Exception(FFaultReason);
}

void TIterativeConverter::FinalQuietly() {
    try {
        Final();
    } catch (const std::exception& e) {
        TLog::GetGlobalLogger()->Error(ClassName() + QStringLiteral(".Final: ") + ExceptionMessage(e));
    }
}

void TIterativeConverter::RunLoop() {
    FHandledRows = 0;
    FStepName = QStringLiteral("HasNext");
    for (;;) {
        FSourceEnded = !HasNext();
        if (FSourceEnded || ShouldStop()) {
            break;
        }
        FStepName = QStringLiteral("ConvertOneRecord");
        ++FStatus.ReadRows;
        ConvertOneRecord();
        FStepName = QStringLiteral("DoAfterConvertOneRecord");
        FStatus.ConvertedRows = qMax(0, FStatus.ReadRows - FStatus.ErrorCount);
        FStatus.RaiseProgress();
        if (!FFaultReason.isEmpty()) {
            break; // nothing more may be read: the rows could not go anywhere
        }
        ProcessMessages();
        FStepName = QStringLiteral("Next");
        Next();
        ++FHandledRows;
        FStepName = QStringLiteral("HasNext");
    }
}

void TIterativeConverter::CountUnreadRows() {
    if (SourceEnded()) {
        FStatus.UnreadRows = 0;
    } else if (FStatus.TotalRows >= 0) {
        FStatus.UnreadRows = qMax(0, FStatus.TotalRows - FStatus.ReadRows);
    } else {
        FStatus.UnreadRows = -1;
    }
}

bool TIterativeConverter::ShouldStop() {
    if (!FFaultReason.isEmpty()) {
        return true;
    }
    if (!FStopped && (StopSignalReceived() || (FRunStop != nullptr && FRunStop->load()))) {
        // A signal stops the run as the Stop button does; so does a stop of a parallel run.
        FStopped = true;
        FStatus.Message = QStringLiteral("Stopped");
        FStatus.RaiseMessage();
    }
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
    // The count taken before reading is for progress only: rows the source gained meanwhile are read
    // too, and a window of rows limits itself.
    return false;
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
    // A worker of a parallel run has no events of its own; the main thread's are not its to take.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QCoreApplication::processEvents();
    }
}
