/*
 * Runs a TRowLoader on a new QThread for each Open and takes its answers through queued
 * connections, each tagged with a generation number. Answers with an older generation are ignored,
 * so stopping or reopening discards replies still in flight. OnOpened resets the model with the
 * field names and count, then calls fetchMore for the first block. RequestBlock posts a Fetch to
 * the loader's thread. Cancel only tells the loader to stop, while StopLoader also ends the
 * thread.
 */
#include "ui/UViewDataModel.h"

#include "dac/UUniConnection.h"
#include "ui/URowLoader.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QThread>

TViewDataModel::TViewDataModel(QObject* parent) : TBlockTableModel(parent) {}

TViewDataModel::~TViewDataModel() {
    StopLoader();
}

void TViewDataModel::StopLoader() {
    if (FThread == nullptr) {
        return;
    }
    ++FGeneration; // late answers are dropped
    FLoader->Cancel();
    // Raising the generation first drops answers already queued; disconnecting stops new ones from
    // being queued to this model.
    disconnect(FLoader, nullptr, this, nullptr);
    StopThread(FThread);
    FThread = nullptr;
    FLoader = nullptr;
    FPending = false;
}

void TViewDataModel::Open(const TUniConnection& settings, const QString& sql, bool countRecords) {
    StopLoader();
    // The rows are emptied and the count set to -1 before the loader starts, so the grid is never
    // left showing the previous statement.
    beginResetModel();
    ClearRows();
    FRecordCount = -1;
    FCancelled = false;
    FError.clear();
    endResetModel();
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("ViewDataLoader"));
    FLoader = new TRowLoader(settings);
    FLoader->moveToThread(FThread);
    // The loader finishes its current step on its own thread and is freed there.
    connect(FThread, &QThread::finished, FLoader, &QObject::deleteLater);
    FThread->start();
    connect(FLoader, &TRowLoader::Opened, this, &TViewDataModel::OnOpened, Qt::QueuedConnection);
    connect(FLoader, &TRowLoader::BlockRead, this, &TViewDataModel::OnBlock, Qt::QueuedConnection);
    connect(FLoader, &TRowLoader::Failed, this, &TViewDataModel::OnFailed, Qt::QueuedConnection);
    // The loader echoes this number back with its answers. StopLoader has already raised it once,
    // so no earlier answer can match it.
    const int generation = ++FGeneration;
    FPending = true;
    QMetaObject::invokeMethod(
        FLoader,
        [loader = FLoader, generation, sql, countRecords] { loader->Open(generation, sql, countRecords); },
        Qt::QueuedConnection);
}

void TViewDataModel::OnOpened(int generation, const QStringList& fields, qint64 count) {
    if (generation != FGeneration) {
        return;
    }
    beginResetModel();
    FFields = fields;
    FRecordCount = count;
    // A Cancel that arrives while the statement opens leaves FMore false, so no block is fetched
    // after the open.
    FMore = !FCancelled;
    FPending = false;
    endResetModel();
    Q_EMIT Opened();
    fetchMore({});
}

void TViewDataModel::OnFailed(int generation, const QString& message) {
    if (generation != FGeneration) {
        return;
    }
    FPending = false;
    FMore = false;
    FError = message;
    Q_EMIT Failed(message);
}

void TViewDataModel::RequestBlock(int generation, int maxRows) {
    QMetaObject::invokeMethod(
        FLoader, [loader = FLoader, generation, maxRows] { loader->Fetch(generation, maxRows); },
        Qt::QueuedConnection);
}

void TViewDataModel::Cancel() {
    if (FLoader != nullptr) {
        FLoader->Cancel();
    }
    FCancelled = true;
    FMore = false;
}

QVariant TViewDataModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) {
        return {};
    }
    const QString& value = FRows[index.row()].at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Null is told apart from an empty string: null shows as "(null)" in the disabled text
        // brush, and an empty string shows blank.
        return value.isNull() ? QStringLiteral("(null)") : value;
    case Qt::ForegroundRole:
        return value.isNull() ? QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text))
                              : QVariant();
    default:
        return {};
    }
}
