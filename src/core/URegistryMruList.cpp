/*
 * Keeps an MRU list as numbered string values under one registry-store key, read afresh on each
 * call and rewritten whole on every change.
 */
#include "core/URegistryMruList.h"

#include "core/URegistryUtil.h"

TRegistryMruList::TRegistryMruList(QString keyPath, int maxCount)
    : FKeyPath(std::move(keyPath)), FMaxCount(maxCount < 1 ? 1 : maxCount) {}

QStringList TRegistryMruList::Items() const {
    QStringList items;
    // Reading stops at the first missing number, hiding any later entries; empty values are
    // skipped without ending the scan.
    for (int i = 1; i <= FMaxCount; ++i) {
        const QString name = QString::number(i);
        if (!RegValueExists(FKeyPath, name)) {
            break;
        }
        const QString file = ReadRegString(FKeyPath, name);
        if (!file.isEmpty()) {
            items.append(file);
        }
    }
    return items;
}

void TRegistryMruList::Add(const QString& fileName) {
    if (fileName.isEmpty()) {
        return;
    }
    QStringList items = Items();
    if (!items.isEmpty() && items.first() == fileName) {
        return;
    }
    items.removeAll(fileName);
    items.prepend(fileName);
    Store(items);
}

void TRegistryMruList::Remove(const QString& fileName) {
    QStringList items = Items();
    if (items.removeAll(fileName) > 0) {
        Store(items);
    }
}

void TRegistryMruList::Clear() {
    DeleteRegKey(FKeyPath);
}

void TRegistryMruList::Store(const QStringList& items) {
    DeleteRegKey(FKeyPath);
    // Deleting the key first clears stale higher numbers; the cap drops the oldest, so adding to a
    // full list of 10 loses the tenth.
    const int count = qMin(static_cast<int>(items.size()), FMaxCount);
    for (int i = 0; i < count; ++i) {
        WriteRegString(FKeyPath, QString::number(i + 1), items.at(i));
    }
}
