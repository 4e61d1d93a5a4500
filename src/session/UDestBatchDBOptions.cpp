#include "session/UDestBatchDBOptions.h"

#include "core/UMyIniFile.h"

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.WriteString(section, QStringLiteral("LoadType"), LoadType);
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
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o != nullptr && o->LoadType == LoadType;
}
