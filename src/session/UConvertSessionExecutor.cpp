/*
 * Runs a conversion session's items and reports what became of them. Execute starts the batch and
 * convert outputers and calls ExecuteItems. ExecuteItems clears the previous run's results and
 * runs the items in turn or on workers. It then finishes a shared destination writer left open and
 * reports totals, plus a counts table when there are several items. ConvertItem configures one
 * item, runs the lazily created row converter on it and files the item into FItemCounts and the
 * failed or succeeded list; a failure in either step is recorded and the run goes on. Items
 * writing into a shared destination are remembered, so a later failure of that writer can turn
 * them into failed items.
 */
#include "session/UConvertSessionExecutor.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "core/URttiUtil.h"
#include "core/UStopSignal.h"
#include "core/UWindowMode.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "session/UBatchOutputer.h"
#include "session/UBufferedConvertOutputer.h"
#include "session/UConvertItem.h"
#include "session/UConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertStatus.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UIterativeConverter.h"
#include "session/UKeyRangePlan.h"
#include "session/UParallelItemRunner.h"
#include "session/USessionFileUtil.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"
#include "statements/UDBTableStruct.h"
#include "write/UDataWriter.h"

#include <optional>

TConvertSessionExecutor::TConvertSessionExecutor() = default;
TConvertSessionExecutor::~TConvertSessionExecutor() = default;

// Built by its composed class name through TRttiUtil, so a subclass may supply another converter.
std::unique_ptr<TIterativeConverter> TConvertSessionExecutor::CreateConverter() {
    return TRttiUtil::CreateObjectAs<TIterativeConverter>(
        QStringLiteral("UGridDataConverter.TGridDataConverter"));
}

// Created on first use and reused for every item, so its Status describes the item run last.
TIterativeConverter* TConvertSessionExecutor::Converter() {
    if (!FConverter) {
        FConverter = CreateConverter();
    }
    return FConverter.get();
}

void TConvertSessionExecutor::SetSession(TConvertSession* session) {
    TSessionExecutor::SetSession(session);
    // Without a session the converter is left with no item context.
    Converter()->SetConvertItem(session == nullptr ? nullptr : session->ConvertItem());
}

void TConvertSessionExecutor::Report(const QString& text) {
    if (Outputer() != nullptr) {
        Outputer()->Output(text);
    }
    TLog::GetGlobalLogger()->Debug(text);
}

bool TConvertSessionExecutor::Execute() {
    // The session is dumped only in window mode, before any check.
    if (WindowMode::IsActive() && Session() != nullptr) {
        DumpSession(*Session());
    }
    bool result = true;
    // Item failures are handled in ConvertItem. What reaches the catch is a missing session or a
    // failure outside the items, and it makes the run answer false. Logged errors are reported
    // after either outcome.
    try {
        if (Session() == nullptr) {
            throw Exception(QStringLiteral("TConvertSessionExecutor.Execute: no session"));
        }
        FItemCount = Session()->GetItemCount();
        if (FBatchOutputer != nullptr) {
            FBatchOutputer->Start();
            FBatchOutputer->SetItemCount(FItemCount);
        }
        // Only an outputer that casts to TConvertOutputer follows the converter's status.
        FConvertOutputer = TRttiUtil::CastAs<TConvertOutputer>(Outputer(), QStringLiteral("TOutputer"));
        if (FConvertOutputer != nullptr) {
            FConvertOutputer->SetStatus(&Converter()->Status());
            FConvertOutputer->Start();
        }
        ExecuteItems();
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        TLog::GetGlobalLogger()->Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + message);
        try {
            if (Outputer() != nullptr) {
                Outputer()->Output(message);
            }
        } catch (const std::exception& outputError) {
            // The log file itself failed: the error log is all that is left.
            TLog::GetGlobalLogger()->Error(ExceptionMessage(outputError));
        }
        result = false;
    }
    ReportLoggedErrors(QStringLiteral("Convert Has Exception."));
    return result;
}

void TConvertSessionExecutor::Stop() {
    FStopped = true;
    // A parallel run stops through its runner, which reports the stop itself; only a run in turn
    // stops the converter here and reports it.
    if (TParallelItemRunner* runner = FRunner.load()) {
        runner->Stop(); // the run reports it on its own thread
        return;
    }
    Converter()->Stop();
    Report(QStringLiteral("Stopped"));
}

void TConvertSessionExecutor::ExecuteItems() {
    const QString noun =
        TConvertSessionObjectFactory::GetItemNoun(Session()->ConvertTypeOptions()->SourceType);
    FTotalRows = 0;
    FFailedItems.clear();
    FSucceededItems.clear();
    FItemCounts.clear();
    FSharedItems.clear();
    // Cleared so FinishSharedWriter acts only on a writer opened by this run.
    if (Session()->ConvertItem() != nullptr) {
        Session()->ConvertItem()->SetSharedWriterOpen(false);
    }
    Report(QStringLiteral("Start Convert"));
    const int attempted = RunsOnWorkers() ? ExecuteItemsOnWorkers() : ExecuteItemsInTurn();
    // The stop is kept for WasStopped and cleared so the next run starts unstopped.
    FWasStopped = FStopped;
    FStopped = false;
    // Finished before the totals because a failure here moves items from the succeeded to the
    // failed list.
    FinishSharedWriter();
    Report(QStringLiteral("Total Convert Records: ") + QString::number(FTotalRows));
    Report(QStringLiteral("End Convert"));
    // Example: with 5 items, 4 started and 1 failed or partly done, the report reads Total 5,
    // Converted 4, Succeeded 3, Failed (partly) 1. Partly done items and items failed by the
    // shared writer count as failed.
    if (FItemCount > 1) {
        const int failed = static_cast<int>(FFailedItems.size());
        const QString suffix = QLatin1Char(' ') + noun;
        Report(QStringLiteral("Total ") + QString::number(FItemCount) + suffix);
        Report(QStringLiteral("Converted ") + QString::number(attempted) + suffix);
        Report(QStringLiteral("Succeeded ") + QString::number(attempted - failed) + suffix);
        Report(QStringLiteral("Failed (partly) ") + QString::number(failed) + suffix);
        if (failed > 0) {
            Report(QStringLiteral("Failed (partly) ") + noun + QLatin1Char(':'));
            for (const QString& item : FFailedItems) {
                Report(item);
            }
        }
        ReportCountsTable();
    }
    if (FBatchOutputer != nullptr) {
        FBatchOutputer->End(FTotalRows);
    }
}

int TConvertSessionExecutor::ExecuteItemsInTurn() {
    int attempted = 0;
    // The stop signal is checked before each item and again after it; attempted counts only the
    // items actually started.
    for (int i = 0; i < FItemCount && !FStopped; ++i) {
        // A stop signal stops the run as Stop does; within an item the converter sees it itself.
        if (StopSignalReceived()) {
            FStopped = true;
            Report(QStringLiteral("Stopped"));
            break;
        }
        ++attempted;
        ConvertItem(i);
        FStopped = FStopped || StopSignalReceived();
    }
    return attempted;
}

void TConvertSessionExecutor::ConvertItem(int index) {
    QString description;
    FItemStarted = QDateTime::currentDateTimeUtc();
    try {
        // A worker converting a key range writes into the destination named by its range task.
        if (FRangeTask != nullptr && !FRangeTask->DestName.isEmpty()) {
            Session()->UseExistingDest(index, FRangeTask->DestName);
        }
        Session()->ConfigItem(index);
        ApplyKeyRange(index);
        description = Session()->SourceSetOptions()->SourceOptions()->GetFullDescription();
    } catch (const std::exception& e) {
        // The current source options still describe the previous item: name this one by its index.
        TItemCounts counts;
        counts.Name = Session()->GetItemName(index);
        counts.Result = QStringLiteral("Failed");
        counts.Started = FItemStarted;
        counts.Ended = QDateTime::currentDateTimeUtc();
        counts.FirstError = ExceptionMessage(e);
        FItemCounts.push_back(counts);
        ItemFailed(QStringLiteral("ConvertSession.ConfigOne(") + QString::number(index) + QLatin1Char(')'),
                   ExceptionMessage(e), Session()->GetItemName(index));
        const QString name = Session()->GetItemName(index);
        // An item without a name is listed by its index, for example "Item on index: 3".
        FFailedItems.append(name.isEmpty() ? QStringLiteral("Item on index: ") + QString::number(index)
                                           : QStringLiteral("Item: ") + name);
        return;
    }
    TIterativeConverter* converter = Converter();
    // An item without rows to write (structure only) converts nothing and fails nothing.
    int rows = 0;
    bool partly = false;
    // When the destination has no data to write, rows stay 0, and the item still runs
    // AfterConvertItem and counts as a success.
    if (Session()->CanConvertItem()) {
        if (Session()->ConvertItem()->DestOptions()->ManyToOne) {
            // CountsIndex is FItemCounts' size before this item's CountItem call, so on either
            // path it points at the entry this item is about to add.
            FSharedItems.append({description, Session()->GetSourceItemDesc(), FItemCounts.size()});
        }
        try {
            converter->Execute();
        } catch (const std::exception& e) {
            const QString message = ExceptionMessage(e);
            // The converter's step name, when set, is logged as the likely cause in place of the
            // message.
            const QString reason = converter->StepName().isEmpty() ? message : converter->StepName();
            TLog::GetGlobalLogger()->Debug(QStringLiteral("MaybeExceptReason: %1 , DataIndex: %2. ")
                                               .arg(reason)
                                               .arg(converter->HandledRows()));
            CountItem(index, QStringLiteral("Failed"), message);
            // Rows the item committed before it failed are in the table, so they count.
            if (converter->Status().Accounted) {
                FTotalRows += converter->Status().ConvertedRows;
            }
            ItemFailed(QStringLiteral("GridDataConverter.Execute"), message, Session()->GetSourceItemDesc());
            FFailedItems.append(description);
            // A failure that also broke the shared writer fails the earlier shared items too. This
            // item is already in the failed list and not in the succeeded one, so it is not moved
            // again.
            const QString sharedError = Session()->ConvertItem()->TakeSharedWriterError();
            if (!sharedError.isEmpty()) {
                SharedWriterFailed(sharedError);
            }
            return;
        }
        rows = converter->Status().ConvertedRows;
        // An item stopped mid-way or with refused rows is only partly done.
        partly = converter->IsStopped() || converter->Status().ErrorCount > 0;
    }
    QString afterError;
    try {
        Session()->AfterConvertItem(index);
    } catch (const std::exception& e) {
        // The rows are in but the table lacks what was to follow them (its indexes): partly done.
        afterError = ExceptionMessage(e);
        Report(afterError);
        partly = true;
    }
    // CountItem pushes the entry that back() then marks as stopped.
    FTotalRows += rows;
    CountItem(index, partly ? QStringLiteral("Partly") : QStringLiteral("Success"), afterError);
    FItemCounts.back().Stopped = Session()->CanConvertItem() && converter->IsStopped();
    (partly ? FFailedItems : FSucceededItems).append(description);
    ReportItemResult(partly ? QStringLiteral("Partly") : QStringLiteral("Success"), rows,
                     Session()->GetSourceItemDesc());
}

void TConvertSessionExecutor::CountItem(int index, const QString& result, const QString& error) {
    TItemCounts counts;
    counts.Name = Session()->GetItemName(index);
    counts.Result = result;
    const TConvertStatus& status = Converter()->Status();
    counts.Source = status.SourceDesc;
    counts.Dest = status.DestDesc;
    counts.Started = FItemStarted;
    counts.Ended = QDateTime::currentDateTimeUtc();
    // The converter's first error takes precedence over the one passed in.
    counts.FirstError = status.FirstError.isEmpty() ? error : status.FirstError;
    counts.ValueChanges = status.ValueChanges;
    // Row counts are filled in only for a convertible item whose converter settled them; otherwise
    // Counted stays false and the table shows "-".
    if (Session()->CanConvertItem() && status.Accounted) {
        counts.Counted = true;
        counts.Read = status.ReadRows;
        counts.Written = status.ConvertedRows;
        counts.Refused = status.ErrorCount;
        counts.Unread = status.UnreadRows;
        Report(CountsText(status));
    }
    FItemCounts.push_back(counts);
}

void TConvertSessionExecutor::ReportCountsTable() {
    const QStringList heads = {QStringLiteral("Result"), QStringLiteral("Read"), QStringLiteral("Written"),
                               QStringLiteral("Refused"), QStringLiteral("Not converted")};
    // The name column is as wide as the longest name, and at least the 4 of "Item". The result
    // column is 7 wide, and each count is right-aligned to its header's width, for example Written
    // to 7 and Not converted to 13.
    int nameWidth = 4;
    for (const TItemCounts& item : FItemCounts) {
        nameWidth = qMax(nameWidth, static_cast<int>(item.Name.size()));
    }
    auto line = [&](const QString& name, const QStringList& cells) {
        QString text = name.leftJustified(nameWidth);
        text += QStringLiteral("  ") + cells.at(0).leftJustified(7);
        for (int i = 1; i < cells.size(); ++i) {
            text += QStringLiteral("  ") + cells.at(i).rightJustified(heads.at(i).size());
        }
        Report(text);
    };
    line(QStringLiteral("Item"), heads);
    for (const TItemCounts& item : FItemCounts) {
        const auto number = [&](int n) { return item.Counted ? QString::number(n) : QStringLiteral("-"); };
        line(item.Name, {item.Result, number(item.Read), number(item.Written), number(item.Refused),
                         !item.Counted     ? QStringLiteral("-")
                         : item.Unread < 0 ? QStringLiteral("unknown")
                                           : QString::number(item.Unread)});
    }
}

void TConvertSessionExecutor::ItemFailed(const QString& place, const QString& message,
                                         const QString& sourceName) {
    Report(QStringLiteral("Convert Failed"));
    Report(QStringLiteral("ConvertSessionExecutor.Convert ") + place + QStringLiteral(" Exception"));
    Report(message);
    // This exact message, after trimming, gets an extra hint to close the data file.
    if (message.trimmed() == QLatin1String("I/O error 32")) {
        Report(QStringLiteral("Please close data file if it is opened in other application."));
    }
    ReportItemResult(QStringLiteral("Failed"), 0, sourceName);
    TLog::GetGlobalLogger()->Error(QStringLiteral("In ") + place + QStringLiteral(", ") + message);
}

void TConvertSessionExecutor::ReportItemResult(const QString& result, int rows, const QString& sourceName) {
    if (FBatchOutputer == nullptr) {
        return;
    }
    FBatchOutputer->SetSource(sourceName);
    FBatchOutputer->SetStatus(result);
    // A failed item leaves the batch outputer's row count unset.
    if (result != QLatin1String("Failed")) {
        FBatchOutputer->SetRows(rows);
    }
    FBatchOutputer->SetDest(Session()->GetDestItemDesc());
}

void TConvertSessionExecutor::FinishSharedWriter() {
    TConvertItem* item = Session()->ConvertItem();
    if (item == nullptr || !item->SharedWriterOpen()) {
        return;
    }
    // The last item did not reach its end (stopped, or it failed before): its pending rows and the
    // final commit are finished here, where the outcome still reaches the report.
    item->SetSharedWriterOpen(false);
    TDataWriter* writer = item->DataWriter();
    try {
        writer->AfterWork();
        Report(QStringLiteral("Finished writing into the destination shared by the items."));
    } catch (const std::exception& e) {
        QString message = ExceptionMessage(e);
        // Example: with failed rows kept in text and 12 of them, the message gains " (12 rows of
        // the last batch refused)".
        if (writer->FailedRowsInText() && writer->GetFailedRowCount() > 0) {
            message += QStringLiteral(" (") + QString::number(writer->GetFailedRowCount()) +
                       QStringLiteral(" rows of the last batch refused)");
        }
        TLog::GetGlobalLogger()->Error(QStringLiteral("In TConvertSessionExecutor.FinishSharedWriter, ") +
                                       message);
        SharedWriterFailed(message);
    }
}

void TConvertSessionExecutor::SharedWriterFailed(const QString& message) {
    Report(QStringLiteral("Finishing the destination shared by the items failed: ") + message);
    QStringList concerned;
    for (const TSharedItem& shared : std::as_const(FSharedItems)) {
        concerned.append(shared.Description);
        // An item that looked finished was not: its rows may be missing.
        if (FSucceededItems.removeOne(shared.Description)) {
            FFailedItems.append(shared.Description);
            if (shared.CountsIndex < FItemCounts.size()) {
                FItemCounts[shared.CountsIndex].Result = QStringLiteral("Failed");
            }
            ReportItemResult(QStringLiteral("Failed"), 0, shared.SourceName);
        }
    }
    Report(QStringLiteral("Rows of these items may not be stored: ") + concerned.join(QStringLiteral(", ")));
    // Cleared so the same items are not reported again if the writer fails a second time.
    FSharedItems.clear();
}
