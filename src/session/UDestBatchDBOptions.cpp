#include "session/UDestBatchDBOptions.h"

#include "core/UMyIniFile.h"

namespace {
const QString KeySqlFile = QStringLiteral("SaveToSqlFile");
const QString KeySqlEncoding = QStringLiteral("SqlToSqlEncoding");
const QString KeyStopOnError = QStringLiteral("SqlFileStopOnError");

// "0" or "false" (any case) turn it off; anything else, a missing key included, leaves it on.
bool ReadStopOnError(const TMyIniFile& ini, const QString& section) {
    const QString text = ini.ReadString(section, KeyStopOnError).trimmed();
    return text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void WriteStopOnError(TMyIniFile& ini, const QString& section, bool stop) {
    if (stop) {
        ini.DeleteKey(section, KeyStopOnError);
    } else {
        ini.WriteString(section, KeyStopOnError, QStringLiteral("0"));
    }
}
} // namespace

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("LoadType"), LoadType);
    // Files of sessions that write into the database stay as they were.
    if (SqlFile.isEmpty()) {
        ini.DeleteKey(section, KeySqlFile);
        ini.DeleteKey(section, KeySqlEncoding);
        ini.DeleteKey(section, KeyStopOnError);
    } else {
        ini.WriteString(section, KeySqlFile, SqlFile);
        ini.WriteString(section, KeySqlEncoding, SqlFileEncoding);
        WriteStopOnError(ini, section, SqlFileStopOnError);
    }
    ini.EndUpdate();
}

void TDestBatchDBOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    SqlFile = ini.ReadString(section, KeySqlFile);
    SqlFileEncoding = ini.ReadString(section, KeySqlEncoding);
    SqlFileStopOnError = ReadStopOnError(ini, section);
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
    RaiseBadValue(ini, section, key, value, QStringLiteral("Replace, Append or Struct Only (or 0, 1)"));
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o != nullptr && o->LoadType == LoadType && o->SqlFile == SqlFile &&
           o->SqlFileEncoding == SqlFileEncoding && o->SqlFileStopOnError == SqlFileStopOnError;
}
