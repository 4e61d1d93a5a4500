/*
 * Persists the many-to-many load type and the optional SQL script settings in one section. Loading
 * accepts the older numeric load types and normalises the spelling of named ones.
 */
#include "session/UDestBatchDBOptions.h"

#include "core/UMyIniFile.h"
#include "session/USqlFileKeys.h"

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("LoadType"), LoadType);
    // Files of sessions that write into the database stay as they were.
    if (SqlFile.isEmpty()) {
        TSqlFileKeys::Delete(ini, section);
    } else {
        // The script file, its encoding and its stop flag are written together through
        // TSqlFileKeys, and only when a script is set.
        TSqlFileKeys{SqlFile, SqlFileEncoding, SqlFileStopOnError}.Write(ini, section);
    }
    ini.EndUpdate();
}

void TDestBatchDBOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    // The script settings are read before the load type, so they are set even on the early returns
    // below.
    TSqlFileKeys sqlFile;
    sqlFile.Read(ini, section);
    SqlFile = sqlFile.File;
    SqlFileEncoding = sqlFile.Encoding;
    SqlFileStopOnError = sqlFile.StopOnError;
    const QString key = QStringLiteral("LoadType");
    const QString value = ini.ReadString(section, key).trimmed();
    if (value.isEmpty()) {
        LoadType = QStringLiteral("Append");
        return;
    }
    if (value == QLatin1String("0")) {
        LoadType = QStringLiteral("Replace");
        return;
    }
    if (value == QLatin1String("1")) {
        LoadType = QStringLiteral("Append");
        return;
    }
    // An unknown text would reach every item and be written as some other load type.
    for (const char* name : {"Replace", "Append", "Struct Only"}) {
        if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            LoadType = QLatin1String(name);
            return;
        }
    }
    // For example "2" or "Merge" reaches here and is reported together with the accepted values.
    RaiseBadValue(ini, section, key, value, QStringLiteral("Replace, Append or Struct Only (or 0, 1)"));
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o != nullptr && o->LoadType == LoadType && o->SqlFile == SqlFile &&
           o->SqlFileEncoding == SqlFileEncoding && o->SqlFileStopOnError == SqlFileStopOnError;
}
