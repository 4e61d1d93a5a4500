#pragma once
// One pair of a set session's item map: whether it is converted, the source item and the destination
// item. The TableMaps text of session files holds a list of them.

#include <QList>
#include <QString>

struct TItemMapItem {
    bool Included = true;
    QString SourceName;
    QString DestName;

    bool operator==(const TItemMapItem& other) const = default;

    // Entries joined by "|", each "included;source;destination" with included as "-1" or "0".
    static QString ToTableMapsText(const QList<TItemMapItem>& items);
    // Reads that text back ("#" stands for ";" when the text holds no ";"); only included entries
    // are returned.
    static QList<TItemMapItem> FromTableMapsText(const QString& text);
};
