/*
 * Rebuilds the shared item list from the first non-empty of three legacy keys. Each
 * comma-separated table name becomes an included item with an empty destination, and blank names
 * are skipped. Without Items nothing is read.
 */
#include "session/UTableItemMapSourceColumnOptions.h"

#include "core/UMyIniFile.h"
#include "core/UStringList.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const QString& fileName, const QString& section) {
    if (Items == nullptr) {
        return;
    }
    const TMyIniFile ini = OpenForRead(fileName);
    TStringList names;
    names.SetCommaText(ReadFirstNonEmpty(
        ini, section,
        {QStringLiteral("SelectedItems"), QStringLiteral("SelectedTables"), QStringLiteral("Tables")}));
    Items->clear();
    for (const QString& name : names.Items()) {
        if (!name.isEmpty()) {
            Items->append(TItemMapItem{true, name, QString()});
        }
    }
}
