/*
 * Saves, loads, checks and compares the rows selection: either all rows, or a part that skips
 * SkipRows rows and then loads LoadRows rows.
 */
#include "session/UConvertRowsSelectOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"

namespace {
const QString KeyLoadRowsType = QStringLiteral("LoadRowsType");
const QString KeyLoadRows = QStringLiteral("LoadRows");
const QString KeySkipRows = QStringLiteral("SkipRows");
} // namespace

void TConvertRowsSelectOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyLoadRowsType, LoadRowsType);
    ini.WriteInteger(section, KeyLoadRows, LoadRows);
    ini.WriteInteger(section, KeySkipRows, SkipRows);
    ini.EndUpdate();
}

void TConvertRowsSelectOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    // Surrounding spaces are dropped before the mode is checked, so " Part " counts as part mode.
    LoadRowsType = ini.ReadString(section, KeyLoadRowsType).trimmed();
    // Only "Part" narrows the rows: a misspelt mode would quietly convert every row.
    if (!LoadRowsType.isEmpty() && !IsPartMode() &&
        LoadRowsType.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0) {
        // An empty mode and "all" in any case are accepted and mean every row.
        RaiseBadValue(ini, section, KeyLoadRowsType, LoadRowsType, QStringLiteral("All or Part"));
    }
    // A window of no rows converts nothing and still succeeds: refuse it when the file asks for one.
    LoadRows = ReadFileInteger(ini, section, KeyLoadRows, 0, IsPartMode() ? 1 : 0);
    // Skipping no rows is allowed, so the smallest value here is 0.
    SkipRows = ReadFileInteger(ini, section, KeySkipRows, 0, 0);
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertRowsSelectOptions*>(&other);
    return o != nullptr && o->LoadRowsType == LoadRowsType && o->LoadRows == LoadRows &&
           o->SkipRows == SkipRows;
}

bool TConvertRowsSelectOptions::IsPartMode() const {
    // The comparison ignores case, so "PART" and "part" both select part mode.
    return LoadRowsType.toLower() == QLatin1String("part");
}

void TConvertRowsSelectOptions::CheckRecordCount(int recordCount) const {
    if (!IsPartMode()) {
        return;
    }
    // A count of 0 or less skips the check. With SkipRows 10, a count of 10 fails because 10 < 11,
    // while a count of 11 passes and leaves one row.
    if (recordCount > 0 && recordCount < SkipRows + 1) {
        throw Exception(
            QStringLiteral("Error: Skip rows (%1) >= Total rows (%2)").arg(SkipRows).arg(recordCount));
    }
}
