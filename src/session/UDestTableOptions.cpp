/*
 * Reads, writes and compares the destination table settings of one item in a section of an INI
 * file. The load type is kept in memory as a name but in the file as its index from 0 to 3.
 * LoadTypeToIndex and IndexToLoadType translate between the two, and ReadLoadType also accepts the
 * name itself. The update key is written, required and compared only for Update and Upsert. The
 * SQL script keys go through TSqlFileKeys both ways.
 */
#include "session/UDestTableOptions.h"

#include "core/UMyIniFile.h"
#include "session/USqlFileKeys.h"

#include <QStringList>

namespace {
const QStringList LoadTypes = {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"),
                               QStringLiteral("Upsert")};
const QString KeyDestTable = QStringLiteral("DestTable");
const QString KeyLoadType = QStringLiteral("LoadType");
const QString KeyUpdateKey = QStringLiteral("UpdateKey");
} // namespace

// The comparison ignores case, so "upsert" and "UPSERT" both give 3.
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
    // Only indexes 2 and 3 use a key, so a name that is not in the list, which maps to 1, needs
    // none.
    return !LoadType.isEmpty() && (index == 2 || index == 3);
}

// The number the file keeps (0 to 3); a load type's own name is taken too. Missing gives Append.
QString TDestTableOptions::ReadLoadType(const TMyIniFile& ini, const QString& section) {
    const QString text = ini.ReadString(section, KeyLoadType).trimmed();
    if (text.isEmpty()) {
        return LoadTypes.at(0);
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    // A number in range is taken directly. A number out of range, such as "7", leaves ok true, so
    // it skips the name search below and reaches RaiseBadValue.
    if (ok && number >= 0 && number < LoadTypes.size()) {
        return LoadTypes.at(number);
    }
    for (const QString& name : LoadTypes) {
        if (!ok && name.compare(text, Qt::CaseInsensitive) == 0) {
            return name;
        }
    }
    // RaiseBadValue gets the key, the text as read and the accepted values for its message.
    RaiseBadValue(ini, section, KeyLoadType, text,
                  QStringLiteral("0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert)"));
}

void TDestTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyDestTable, Table);
    // The file keeps the index, so a name that is not in the list is saved as 1 and later reads
    // back as Replace.
    ini.WriteInteger(section, KeyLoadType, LoadTypeToIndex(LoadType));
    // For Append and Replace the key is not written, which matches LoadFromFile, where it is
    // required only for Update and Upsert.
    if (UsesUpdateKey()) {
        ini.WriteString(section, KeyUpdateKey, UpdateKey);
    }
    TSqlFileKeys{SqlFile, SqlFileEncoding, SqlFileStopOnError}.Write(ini, section);
    ini.EndUpdate();
}

void TDestTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    // The table name is looked up under both DestTable and Table.
    Table = ReadFirstNonEmpty(ini, section, {KeyDestTable, QStringLiteral("Table")});
    LoadType = ReadLoadType(ini, section);
    // The key is read for every load type but checked only when the load type uses it.
    UpdateKey = ini.ReadString(section, KeyUpdateKey).trimmed();
    // Without a key every row would be matched on nothing.
    if (UsesUpdateKey() && UpdateKey.isEmpty()) {
        RaiseBadValue(ini, section, KeyUpdateKey, UpdateKey,
                      QStringLiteral("the name of the destination key field, which LoadType ") + LoadType +
                          QStringLiteral(" needs"));
    }
    TSqlFileKeys sqlFile;
    sqlFile.Read(ini, section);
    SqlFile = sqlFile.File;
    SqlFileEncoding = sqlFile.Encoding;
    SqlFileStopOnError = sqlFile.StopOnError;
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestTableOptions*>(&other);
    if (o == nullptr || o->Table != Table || o->SqlFile != SqlFile || o->SqlFileEncoding != SqlFileEncoding ||
        o->SqlFileStopOnError != SqlFileStopOnError) {
        return false;
    }
    // Indexes are compared rather than names, so "append" and "Append" count as the same load
    // type.
    if (LoadTypeToIndex(o->LoadType) != LoadTypeToIndex(LoadType)) {
        return false;
    }
    // For Append or Replace a differing leftover UpdateKey does not make the two options
    // different.
    return !UsesUpdateKey() || o->UpdateKey == UpdateKey;
}
