#include "session/UDestTableOptions.h"

#include "core/UMyIniFile.h"

#include <QStringList>

namespace {
const QStringList LoadTypes = {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"),
                               QStringLiteral("Upsert")};
const QString KeyDestTable = QStringLiteral("DestTable");
const QString KeyLoadType = QStringLiteral("LoadType");
const QString KeyUpdateKey = QStringLiteral("UpdateKey");
const QString KeySqlFile = QStringLiteral("SaveToSqlFile");
const QString KeySqlEncoding = QStringLiteral("SqlToSqlEncoding");
} // namespace

int TDestTableOptions::LoadTypeToIndex(const QString& loadType) {
    const QString lower = loadType.toLower();
    for (int i = 0; i < LoadTypes.size(); ++i) {
        if (LoadTypes.at(i).toLower() == lower) {
            return i;
        }
    }
    return 1;
}

QString TDestTableOptions::IndexToLoadType(int index) {
    return index >= 0 && index < LoadTypes.size() ? LoadTypes.at(index) : LoadTypes.at(0);
}

bool TDestTableOptions::UsesUpdateKey() const {
    const int index = LoadTypeToIndex(LoadType);
    return !LoadType.isEmpty() && (index == 2 || index == 3);
}

void TDestTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyDestTable, Table);
    ini.WriteInteger(section, KeyLoadType, LoadTypeToIndex(LoadType));
    if (UsesUpdateKey()) {
        ini.WriteString(section, KeyUpdateKey, UpdateKey);
    }
    ini.WriteString(section, KeySqlFile, SqlFile);
    ini.WriteString(section, KeySqlEncoding, SqlFileEncoding);
    ini.EndUpdate();
}

void TDestTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Table = ReadFirstNonEmpty(ini, section, {KeyDestTable, QStringLiteral("Table")});
    LoadType = IndexToLoadType(ini.ReadInteger(section, KeyLoadType, 0));
    UpdateKey = ini.ReadString(section, KeyUpdateKey);
    SqlFile = ini.ReadString(section, KeySqlFile);
    SqlFileEncoding = ini.ReadString(section, KeySqlEncoding);
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestTableOptions*>(&other);
    if (o == nullptr || o->Table != Table || o->SqlFile != SqlFile || o->SqlFileEncoding != SqlFileEncoding) {
        return false;
    }
    if (LoadTypeToIndex(o->LoadType) != LoadTypeToIndex(LoadType)) {
        return false;
    }
    return !UsesUpdateKey() || o->UpdateKey == UpdateKey;
}
