#include "ui/UViewDataModel.h"

#include "dac/UUniConnection.h"
#include "ui/URowLoader.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QThread>

TViewDataModel::TViewDataModel(QObject* parent) : QAbstractTableModel(parent) {}

TViewDataModel::~TViewDataModel() {
    StopLoader();
}

void TViewDataModel::StopLoader() {
    if (FThread == nullptr) {
        return;
    }
    ++FGeneration; // late answers are dropped
    FLoader->Cancel();
    disconnect(FLoader, nullptr, this, nullptr);
    FThread->quit();
    if (!FThread->wait(200)) {
        // A connect or count still runs: let it end on its own rather than freeze the window.
        QObject::connect(FThread, &QThread::finished, FThread, &QObject::deleteLater);
        FThread->setParent(nullptr);
    } else {
        delete FThread;
    }
    FThread = nullptr;
    FLoader = nullptr;
    FPending = false;
}

void TViewDataModel::Open(const TUniConnection& settings, const QString& sql, bool countRecords) {
    StopLoader();
    beginResetModel();
    FFields.clear();
    FRows.clear();
    FFirstRow = 0;
    FRecordCount = -1;
    FMore = false;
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

bool TViewDataModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && FMore && !FPending && FLoader != nullptr;
}

void TViewDataModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    FPending = true;
    const int generation = FGeneration;
    QMetaObject::invokeMethod(
        FLoader, [loader = FLoader, generation] { loader->Fetch(generation, BlockSize); },
        Qt::QueuedConnection);
}

void TViewDataModel::OnBlock(int generation, const QList<QStringList>& rows, bool more) {
    if (generation != FGeneration) {
        return;
    }
    FPending = false;
    FMore = more && !FCancelled;
    if (!rows.isEmpty()) {
        const int first = static_cast<int>(FRows.size());
        beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
        FRows.insert(FRows.end(), rows.begin(), rows.end());
        endInsertRows();
    }
    const int excess = static_cast<int>(FRows.size()) - FMaxRowsKept;
    if (excess > 0) {
        beginRemoveRows({}, 0, excess - 1);
        FRows.erase(FRows.begin(), FRows.begin() + excess);
        FFirstRow += excess;
        endRemoveRows();
    }
    Q_EMIT BlockLoaded();
}

void TViewDataModel::Cancel() {
    if (FLoader != nullptr) {
        FLoader->Cancel();
    }
    FCancelled = true;
    FMore = false;
}

int TViewDataModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TViewDataModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FFields.size();
}

QVariant TViewDataModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) {
        return {};
    }
    const QString& value = FRows[index.row()].at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return value.isNull() ? QStringLiteral("(null)") : value;
    case Qt::ForegroundRole:
        return value.isNull() ? QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text))
                              : QVariant();
    default:
        return {};
    }
}

QVariant TViewDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < FFields.size() ? FFields.at(section) : QVariant();
    }
    return QString::number(FFirstRow + section + 1);
}
