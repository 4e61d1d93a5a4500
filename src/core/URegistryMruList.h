#pragma once
// A most-recently-used list of file paths kept in one key of the registry store: values "1".."n",
// most recent first. Every change is written through at once so other windows see it.

#include <QString>
#include <QStringList>

class TRegistryMruList {
public:
    explicit TRegistryMruList(QString keyPath, int maxCount = 10);

    const QString& KeyPath() const { return FKeyPath; }
    int MaxCount() const { return FMaxCount; }

    QStringList Items() const;
    // Puts the file at the top; an older entry of the same path is removed first.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear();

private:
    void Store(const QStringList& items);

    QString FKeyPath;
    int FMaxCount;
};
