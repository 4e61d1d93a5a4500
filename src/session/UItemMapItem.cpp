/*
 * Converts a list of map items to and from the single TableMaps text. Writing keeps every item
 * with its included flag. Reading keeps only included entries, which then carry the default
 * Included of true.
 */
#include "session/UItemMapItem.h"

#include "core/UTextUtil.h"

#include <QStringList>

QString TItemMapItem::ToTableMapsText(const QList<TItemMapItem>& items) {
    QStringList entries;
    for (const TItemMapItem& item : items) {
        entries.append(BoolToText(item.Included) + QLatin1Char(';') + item.SourceName + QLatin1Char(';') +
                       item.DestName);
    }
    return entries.join(QLatin1Char('|'));
}

QList<TItemMapItem> TItemMapItem::FromTableMapsText(const QString& text) {
    QList<TItemMapItem> items;
    if (text.trimmed().isEmpty()) {
        return items;
    }
    // A ";" anywhere in the text chooses ";" as the field separator for all entries; otherwise "#"
    // is used.
    const QChar fieldSeparator = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char('#');
    for (const QString& entry : SplitText(text, QLatin1Char('|'))) {
        const QStringList fields = entry.split(fieldSeparator);
        // Entries with fewer than two fields, or whose flag does not read as true, are dropped.
        // For example, "-1;A;B|0;C;D" yields only A to B.
        if (fields.size() < 2 || !TextToBool(fields.at(0), false)) {
            continue;
        }
        TItemMapItem item;
        item.SourceName = fields.at(1);
        item.DestName = fields.size() > 2 ? fields.at(2) : QString();
        items.append(item);
    }
    return items;
}
