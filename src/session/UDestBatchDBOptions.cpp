#include "session/UDestBatchDBOptions.h"

#include "core/UMyIniFile.h"

namespace {
const QString KeySqlFile = QStringLiteral("SaveToSqlFile");
const QString KeySqlEncoding = QStringLiteral("SqlToSqlEncoding");
} // namespace

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("LoadType"), LoadType);
    // Files of sessions that write into the database stay as they were.
    if (SqlFile.isEmpty()) {
        ini.DeleteKey(section, KeySqlFile);
        ini.DeleteKey(section, KeySqlEncoding);
    } else {
        ini.WriteString(section, KeySqlFile, SqlFile);
        ini.WriteString(section, KeySqlEncoding, SqlFileEncoding);
    }
    ini.EndUpdate();
}

void TDestBatchDBOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    const QString value = ini.ReadString(section, QStringLiteral("LoadType")).trimmed();
    if (value == QLatin1String("0")) {
        LoadType = QStringLiteral("Replace");
    } else if (value == QLatin1String("1")) {
        LoadType = QStringLiteral("Append");
    } else {
        LoadType = value.isEmpty() ? QStringLiteral("Append") : value;
    }
    SqlFile = ini.ReadString(section, KeySqlFile);
    SqlFileEncoding = ini.ReadString(section, KeySqlEncoding);
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o != nullptr && o->LoadType == LoadType && o->SqlFile == SqlFile &&
           o->SqlFileEncoding == SqlFileEncoding;
}
