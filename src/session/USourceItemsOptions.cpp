/*
 * Saves the chosen item names as comma text under SelectedItems and compares two lists by order.
 * Loading accepts older keys and falls back to the source names in TableMaps.
 */
#include "session/USourceItemsOptions.h"

#include "core/UMyIniFile.h"
#include "core/UStringList.h"
#include "session/UItemMapItem.h"

namespace {
// TStringList parses the comma text. Empty names are dropped so they never become items.
QStringList FromCommaText(const QString& text) {
    TStringList list;
    list.SetCommaText(text);
    QStringList items;
    for (const QString& item : list.Items()) {
        if (!item.isEmpty()) {
            items.append(item);
        }
    }
    return items;
}
} // namespace

void TSourceItemsOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    // Only SelectedItems is written, so the older keys left in the file are still read only when
    // it is empty.
    ini.WriteString(section, QStringLiteral("SelectedItems"), TStringList(Items).CommaText());
}

void TSourceItemsOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Items.clear();
    for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
        // The first key that gives a non-empty list wins, and each try replaces Items.
        Items = FromCommaText(ini.ReadString(section, QString::fromLatin1(key)));
        if (!Items.isEmpty()) {
            return;
        }
    }
    for (const TItemMapItem& item :
         TItemMapItem::FromTableMapsText(ini.ReadString(section, QStringLiteral("TableMaps")))) {
        // The last fallback keeps every source name that FromTableMapsText returns, in that order.
        Items.append(item.SourceName);
    }
}

bool TSourceItemsOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceItemsOptions*>(&other);
    return o != nullptr && o->Items == Items;
}
