/*
 * Implements the shared block-fetching model: fetchMore asks the subclass for one block at a time,
 * OnBlock appends the answer and trims the front, and the vertical header numbers rows from
 * FFirstRow. ReadBlock is the worker-side wrapper that turns a reader's result or std::exception
 * into a TBlockAnswer.
 */
#include "ui/UBlockTableModel.h"

#include "core/UException.h"

#include <QThread>

TBlockAnswer ReadBlock(int maxRows, const std::function<bool(int, std::vector<QStringList>&)>& read) {
    TBlockAnswer answer;
    // Only std::exception is turned into Error; when read throws, Rows stays empty and More stays
    // false.
    try {
        std::vector<QStringList> rows;
        rows.reserve(maxRows);
        answer.More = read(maxRows, rows);
        answer.Rows =
            QList<QStringList>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    } catch (const std::exception& e) {
        answer.Error = ExceptionMessage(e);
    }
    return answer;
}

int TBlockTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TBlockTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FFields.size();
}

QVariant TBlockTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < FFields.size() ? FFields.at(section) : QVariant();
    }
    // Vertical headers show record numbers: after 30 rows have been dropped, section 0 shows 31.
    return QString::number(FFirstRow + section + 1);
}

bool TBlockTableModel::canFetchMore(const QModelIndex& parent) const {
    // FPending allows only one request to be outstanding at a time.
    return !parent.isValid() && FMore && !FPending && HasReader();
}

void TBlockTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    FPending = true;
    RequestBlock(FGeneration, BlockSize);
}

void TBlockTableModel::OnBlock(int generation, const QList<QStringList>& rows, bool more) {
    // The generation is checked first, so a stale answer cannot clear FPending for the current
    // request.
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
    // Example: with 100000 rows kept, 99980 held and 50 arriving, excess is 30, so rows 0 to 29
    // are removed and FFirstRow grows by 30.
    const int excess = static_cast<int>(FRows.size()) - FMaxRowsKept;
    if (excess > 0) {
        beginRemoveRows({}, 0, excess - 1);
        FRows.erase(FRows.begin(), FRows.begin() + excess);
        FFirstRow += excess;
        endRemoveRows();
    }
    Q_EMIT BlockLoaded();
}

void TBlockTableModel::ClearRows() {
    FFields.clear();
    FRows.clear();
    FFirstRow = 0;
    FMore = false;
}

void TBlockTableModel::StopThread(QThread* thread) {
    thread->quit();
    // A running QThread must not be destroyed. A thread that has not ended within 200 ms is
    // detached from the parent that would otherwise delete it, and it deletes itself once it
    // finishes.
    if (!thread->wait(200)) {
        // A statement still runs on the server: let it end on its own rather than freeze the window.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->setParent(nullptr);
    } else {
        delete thread;
    }
}
