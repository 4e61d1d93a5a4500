/*
 * Persists the source table name under "SourceTable" and reads it back, taking the older "Table"
 * key as a fallback. Equality compares the table name alone, so the schema and flag copies never
 * count.
 */
#include "session/USourceTableOptions.h"

#include "core/UMyIniFile.h"

void TSourceTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.WriteString(section, QStringLiteral("SourceTable"), Table);
}

void TSourceTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Table = ReadFirstNonEmpty(ini, section, {QStringLiteral("SourceTable"), QStringLiteral("Table")});
}

bool TSourceTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceTableOptions*>(&other);
    return o != nullptr && o->Table == Table;
}
