#include "session/USourceOptions.h"

#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"
#include "read/UDataReader.h"

namespace {
const QString KeyColumns = QStringLiteral("Columns");
const QString KeySelectedColumnNames = QStringLiteral("SelectedColumnNames");
const QString KeyMapColumns = QStringLiteral("MapColumns");
const QChar Bar = QLatin1Char('|');
} // namespace

void TSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyColumns, IndexesToText(SelectedIndexes));
    ini.WriteString(section, KeySelectedColumnNames, SelectedNames.join(Bar));
    WriteFileBool(ini, section, KeyMapColumns, MapColumns);
    ini.EndUpdate();
}

void TSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    SelectedIndexes = TextToIndexes(ini.ReadString(section, KeyColumns));
    SelectedNames = SplitBars(ini.ReadString(section, KeySelectedColumnNames));
    MapColumns = ReadFileBool(ini, section, KeyMapColumns, false);
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceOptions*>(&other);
    return o != nullptr && o->ClassName() == ClassName() && o->MapColumns == MapColumns &&
           o->SelectedIndexes == SelectedIndexes && o->SelectedNames == SelectedNames;
}

QString TSourceOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSource:") + GetFullDescription();
}

void TSourceOptions::SetItem(const QString& /*schema*/, const QString& itemName) {
    ItemName = itemName;
    SourceTableName = itemName;
}

void TSourceOptions::ClearColumnSelection() {
    SelectedIndexes.clear();
    SelectedNames.clear();
}

void TSourceOptions::SettleColumnSelection() {
    const int count = static_cast<int>(AllColumnNames.size());
    for (int index : SelectedIndexes) {
        if (index >= count) {
            ClearColumnSelection();
            break;
        }
    }
    if (SelectedIndexes.isEmpty()) {
        SelectedNames = AllColumnNames;
        for (int i = 0; i < count; ++i) {
            SelectedIndexes.append(i);
        }
    }
}

QString TSourceOptions::IndexesToText(const QList<int>& indexes) {
    QStringList parts;
    for (int index : indexes) {
        parts.append(QString::number(index + 1));
    }
    return parts.join(Bar);
}

QList<int> TSourceOptions::TextToIndexes(const QString& text) {
    QList<int> indexes;
    for (const QString& part : SplitBars(text)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (ok && number > 0) {
            indexes.append(number - 1);
        }
    }
    return indexes;
}

QStringList TSourceOptions::SplitBars(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return {};
    }
    return SplitText(text, Bar);
}

void TSourceOptions::ReadColumnsAndPreview(TDataReader& reader) {
    constexpr int PreviewCount = 10;
    AllColumnNames.clear();
    AllColumnKinds.clear();
    PreviewRows.clear();
    reader.OpenFirst(PreviewCount);
    const int fieldCount = reader.GetFieldCount();
    for (int i = 0; i < fieldCount; ++i) {
        AllColumnNames.append(reader.GetFieldName(i));
        AllColumnKinds.append(reader.GetFieldTypeName(i));
    }
    ReadRows(reader, PreviewCount);
    reader.Close();
}

void TSourceOptions::ReadRows(TDataReader& reader, int count) {
    const int fieldCount = reader.GetFieldCount();
    while (PreviewRows.size() < count && reader.HasNext()) {
        QStringList row;
        for (int i = 0; i < fieldCount; ++i) {
            row.append(reader.GetValue(i));
        }
        PreviewRows.append(row);
        reader.Next();
    }
}
