/*
 * Drives a worker object on its own thread and keeps the rows it sends back for a grid.
 * SetConnection must come first: it starts the thread and wires the worker's queued signals to
 * this model. Run, RequestBlock and ApplyUpdates then post calls to the worker, each tagged with
 * FGeneration. Every handler drops answers whose generation is no longer current, so a replaced or
 * stopped run cannot touch the rows. Edits wait in FUpdates until ApplyUpdates posts them, and
 * FApplying blocks new edits until the worker answers.
 */
#include "ui/USqlResultModel.h"

#include "dac/UUniConnection.h"
#include "ui/USqlWorker.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QThread>

TSqlResultModel::TSqlResultModel(QObject* parent) : TBlockTableModel(parent) {
    // Registration lets the outcome cross threads in the queued Finished connection.
    qRegisterMetaType<TSqlRunOutcome>();
}

TSqlResultModel::~TSqlResultModel() {
    StopWorker();
}

void TSqlResultModel::StopWorker() {
    if (FThread == nullptr) {
        return;
    }
    // Raising the generation first makes any answer already queued from the old worker fail the
    // generation checks.
    ++FGeneration;
    FWorker->Cancel();
    disconnect(FWorker, nullptr, this, nullptr);
    StopThread(FThread);
    FThread = nullptr;
    // The worker is not deleted here; the finished-to-deleteLater connection made in SetConnection
    // frees it when its thread finishes.
    FWorker = nullptr;
    // Clearing both busy flags lets IsBusy allow the next Run.
    FPending = false;
    FRunning = false;
}

void TSqlResultModel::SetConnection(const TUniConnection& settings) {
    // Any earlier worker and thread are torn down first, so the model holds at most one worker.
    StopWorker();
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("SqlWorker"));
    FWorker = new TSqlWorker(settings);
    FWorker->moveToThread(FThread);
    connect(FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread->start();
    // Queued connections deliver every answer on the model's thread, where the generation checks
    // and row changes run.
    connect(FWorker, &TSqlWorker::Finished, this, &TSqlResultModel::OnFinished, Qt::QueuedConnection);
    connect(FWorker, &TSqlWorker::Progress, this, &TSqlResultModel::OnProgress, Qt::QueuedConnection);
    connect(FWorker, &TSqlWorker::BlockRead, this, &TSqlResultModel::OnBlock, Qt::QueuedConnection);
    connect(FWorker, &TSqlWorker::Failed, this, &TSqlResultModel::OnFailed, Qt::QueuedConnection);
    connect(
        FWorker, &TSqlWorker::Applied, this,
        [this](int generation, const QString& error) {
            if (generation != FGeneration) {
                return;
            }
            FApplying = false;
            if (error.isEmpty()) {
                FUpdates.Cancel();
                // The written values are now the rows' own.
                for (auto& [row, values] : FApplied) {
                    // Only rows inside the block now held are overwritten. For example, a posted
                    // row 5 is skipped when FFirstRow is 100.
                    if (row >= FFirstRow && row - FFirstRow < static_cast<qint64>(FRows.size())) {
                        FRows[row - FFirstRow] = values;
                    }
                }
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            }
            FApplied.clear();
            Q_EMIT UpdatesApplied(error);
        },
        Qt::QueuedConnection);
}

void TSqlResultModel::Clear() {
    beginResetModel();
    FUpdates.Refuse(QString());
    ClearRows();
    endResetModel();
}

void TSqlResultModel::Run(const QString& text, bool countRecords) {
    // Without a worker, or while a run or a block fetch is under way, the call does nothing.
    if (FWorker == nullptr || IsBusy()) {
        return;
    }
    Clear();
    FCancelled = false;
    FRunning = true;
    // The new generation makes late answers from any previous run stale.
    const int generation = ++FGeneration;
    QMetaObject::invokeMethod(
        FWorker,
        [worker = FWorker, generation, text, countRecords] { worker->Run(generation, text, countRecords); },
        Qt::QueuedConnection);
}

void TSqlResultModel::OnProgress(int generation, qint64 affected) {
    if (generation == FGeneration) {
        Q_EMIT Progress(affected);
    }
}

void TSqlResultModel::OnFinished(int generation, const TSqlRunOutcome& outcome) {
    if (generation != FGeneration) {
        return;
    }
    FRunning = false;
    // Only a query result replaces the columns; a statement without rows leaves the cleared model
    // empty.
    if (outcome.Query) {
        beginResetModel();
        FFields = outcome.Fields;
        FBinary = outcome.Binary;
        FMemo = outcome.Memo;
        // Without a table to write back to, edits are refused with the runner's reason. Otherwise
        // FUpdates learns the table, its fields and key fields.
        if (outcome.Table.isEmpty()) {
            FUpdates.Refuse(outcome.EditRefusal);
        } else {
            FUpdates.Reset(outcome.Table, outcome.Fields, outcome.KeyFields);
        }
        // A run cancelled before it finished is not fetched from further.
        FMore = !FCancelled;
        endResetModel();
    }
    Q_EMIT Finished(outcome);
    if (outcome.Query) {
        // The first block is requested only after Finished has been emitted, so listeners see the
        // outcome before any rows.
        fetchMore({});
    }
}

void TSqlResultModel::OnFailed(int generation, const QString& message) {
    if (generation != FGeneration) {
        return;
    }
    // Clears the pending flag so IsBusy turns false, and clears FMore so no further blocks are
    // asked for.
    FPending = false;
    FMore = false;
    Q_EMIT FetchFailed(message);
}

void TSqlResultModel::RequestBlock(int generation, int maxRows) {
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker, generation, maxRows] { worker->Fetch(generation, maxRows); },
        Qt::QueuedConnection);
}

void TSqlResultModel::Cancel() {
    if (FWorker != nullptr) {
        FWorker->Cancel();
    }
    FCancelled = true;
    FMore = false;
}

QVariant TSqlResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) {
        return {};
    }
    const QString& value = FRows[index.row()].at(index.column());
    // Cached edits are keyed by the row's position in the whole result (FFirstRow plus the shown
    // row), not its position in the block.
    const QString shown = FUpdates.Value(FFirstRow + index.row(), index.column(), value);
    switch (role) {
    case Qt::DisplayRole:
        // A null shows as (null), and long texts are cut to ShownLength characters; EditRole gives
        // the whole value.
        return shown.isNull() ? QStringLiteral("(null)") : shown.left(ShownLength);
    case Qt::EditRole:
        return shown;
    case Qt::BackgroundRole:
        return FUpdates.IsChanged(FFirstRow + index.row(), index.column())
                   ? QVariant(QBrush(QColor(255, 240, 170))) // pending, not yet posted
                   : QVariant();
    case Qt::ForegroundRole:
        return shown.isNull() ? QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text))
                              : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TSqlResultModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Binary columns are never editable. Every other cell is marked editable whatever FUpdates
    // allows, and setData does the refusing.
    if (index.isValid() && !FBinary.value(index.column())) {
        result |= Qt::ItemIsEditable; // a refused change says why
    }
    return result;
}

bool TSqlResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= static_cast<int>(FRows.size())) {
        return false;
    }
    // While a post is under way, or when the result cannot be edited, the edit is dropped and
    // EditRefused carries the reason.
    if (!FUpdates.CanEdit() || FApplying) {
        Q_EMIT EditRefused(FApplying ? QStringLiteral("The changes are being posted.") : FUpdates.Refusal());
        return false;
    }
    FUpdates.SetValue(FFirstRow + index.row(), FRows[index.row()], index.column(), value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

void TSqlResultModel::ApplyUpdates() {
    if (FWorker == nullptr || !FUpdates.HasUpdates() || FApplying) {
        return;
    }
    FApplying = true;
    FApplied.clear();
    // Collects each loaded row that has a changed cell, with all of its values after the edits.
    // For example, an edit in shown row 3 with FFirstRow 100 is stored as row 103. The Applied
    // handler copies these into FRows once the write succeeds.
    for (int r = 0; r < static_cast<int>(FRows.size()); ++r) {
        QStringList values = FRows[r];
        bool changed = false;
        for (int c = 0; c < values.size(); ++c) {
            if (FUpdates.IsChanged(FFirstRow + r, c)) {
                values[c] = FUpdates.Value(FFirstRow + r, c, values[c]);
                changed = true;
            }
        }
        if (changed) {
            FApplied.emplace_back(FFirstRow + r, values);
        }
    }
    // The generation is kept, not advanced, so a later Run makes this post's answer stale.
    const int generation = FGeneration;
    // The init-capture copies FUpdates, so edits made here afterwards do not reach the worker's
    // copy.
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker, generation, updates = FUpdates] { worker->Apply(generation, updates); },
        Qt::QueuedConnection);
}

void TSqlResultModel::CancelUpdates() {
    // Drops the cached changes and repaints every cell so the stored values show again.
    FUpdates.Cancel();
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}
