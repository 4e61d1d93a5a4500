/*
 * Keeps a source's column selection (one-based indexes joined by "|", plus names) and turns it
 * into a table structure and preview rows. ReadColumnsAndPreview fills AllColumnNames,
 * AllColumnKinds and up to ten PreviewRows from a reader. DeliveredIndexes then resolves the
 * selection against those columns, and GetTableStruct and SelectedPreviewRows both go through it,
 * so they agree on the columns and their order.
 */
#include "session/USourceOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"
#include "dac/UDataTypes.h"
#include "model/UTableStruct.h"
#include "read/UDataReader.h"

namespace {
const QString KeyColumns = QStringLiteral("Columns");
const QString KeySelectedColumnNames = QStringLiteral("SelectedColumnNames");
const QString KeyMapColumns = QStringLiteral("MapColumns");
const QChar Bar = QLatin1Char('|');

TFieldType FieldTypeOfName(const QString& name) {
    // The type enum is searched linearly from ftUnknown to ftSingle, and a name that is not found
    // maps to ftUnknown.
    for (int i = ftUnknown; i <= ftSingle; ++i) {
        const auto type = static_cast<TFieldType>(i);
        if (FieldTypeName(type) == name) {
            return type;
        }
    }
    return ftUnknown;
}
} // namespace

TSourceOptions::TSourceOptions() : FTableStruct(std::make_unique<TTableStruct>()) {}

TSourceOptions::~TSourceOptions() = default;

QList<int> TSourceOptions::DeliveredIndexes() const {
    const int count = static_cast<int>(AllColumnNames.size());
    QList<int> indexes;
    // Names take priority. With columns [A,B,C], the names [C,A] give [2,0], but [C,X] gives up on
    // names because X is missing.
    for (const QString& name : SelectedNames) {
        const auto index = AllColumnNames.indexOf(name);
        if (index < 0) {
            indexes.clear();
            break;
        }
        indexes.append(static_cast<int>(index));
    }
    if (!indexes.isEmpty()) {
        return indexes;
    }
    // Otherwise the stored indexes are used, and any outside 0..count-1 are silently dropped.
    for (int index : SelectedIndexes) {
        if (index >= 0 && index < count) {
            indexes.append(index);
        }
    }
    return indexes;
}

TTableStruct* TSourceOptions::GetTableStruct() {
    // One owned structure is reused and reset on each call. The returned pointer stays owned by
    // this object.
    FTableStruct->Reset();
    FTableStruct->TableName = SourceTableName;
    for (int index : DeliveredIndexes()) {
        const QString& name = AllColumnNames.at(index);
        FTableStruct->FieldNames.Add(name);
        FTableStruct->SourceFieldNames.Add(name);
        // AllColumnKinds may be shorter than the names, and such columns get no type.
        if (index < AllColumnKinds.size()) {
            FTableStruct->FieldTypes.SetType(name, FieldTypeOfName(AllColumnKinds.at(index)));
        }
    }
    return FTableStruct.get();
}

QList<QStringList> TSourceOptions::SelectedPreviewRows() const {
    const QList<int> indexes = DeliveredIndexes();
    QList<QStringList> rows;
    rows.reserve(PreviewRows.size());
    for (const QStringList& preview : PreviewRows) {
        QStringList row;
        for (int index : indexes) {
            // Short preview rows are padded with empty cells, so every row has one cell per
            // delivered index.
            row.append(index < preview.size() ? preview.at(index) : QString());
        }
        rows.append(row);
    }
    return rows;
}

void TSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    // The text is one-based, so [0,2] is written as "1|3".
    ini.WriteString(section, KeyColumns, IndexesToText(SelectedIndexes));
    ini.WriteString(section, KeySelectedColumnNames, SelectedNames.join(Bar));
    WriteFileBool(ini, section, KeyMapColumns, MapColumns);
    ini.EndUpdate();
}

void TSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    // Loading replaces both lists. Names keep their stored case until ResolveSelectedNames matches
    // them.
    SelectedIndexes = TextToIndexes(ini.ReadString(section, KeyColumns));
    SelectedNames = SplitBars(ini.ReadString(section, KeySelectedColumnNames));
    MapColumns = ReadFileBool(ini, section, KeyMapColumns, false);
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceOptions*>(&other);
    // ClassName is compared as well, so two different subclasses with equal settings count as
    // different.
    return o != nullptr && o->ClassName() == ClassName() && o->MapColumns == MapColumns &&
           o->SelectedIndexes == SelectedIndexes && o->SelectedNames == SelectedNames;
}

QString TSourceOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSource:") + GetFullDescription();
}

// The schema is ignored here, so only the item name sets the source table.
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
    // One index past the end clears both lists, so the whole selection falls back to all columns
    // below.
    for (int index : SelectedIndexes) {
        if (index >= count) {
            ClearColumnSelection();
            break;
        }
    }
    if (SelectedIndexes.isEmpty()) {
        // An empty selection means every column, in reader order.
        SelectedNames = AllColumnNames;
        for (int i = 0; i < count; ++i) {
            SelectedIndexes.append(i);
        }
    }
}

void TSourceOptions::ResolveSelectedNames() {
    for (QString& name : SelectedNames) {
        const qsizetype match = IndexOfNameCaseRule(AllColumnNames, name);
        if (match < 0) {
            throw Exception(QStringLiteral("The column \"") + name +
                            QStringLiteral("\" chosen in the session is not a column of ") +
                            GetFullDescription() + QStringLiteral("; its columns are: ") +
                            AllColumnNames.join(QStringLiteral(", ")));
        }
        // Each name is replaced by the column list's own spelling, so later exact lookups in
        // DeliveredIndexes succeed.
        name = AllColumnNames.at(match);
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
    // For example, "1| x|0|3" gives [0,2], because non-numbers and values of zero or less are
    // skipped.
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
    // A blank text gives an empty list instead of a list with one empty element.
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
    // The reader is opened asking for the preview count. Columns are read before the rows, and the
    // reader is closed afterwards.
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
    // The limit counts all rows already in PreviewRows, not only the rows this call adds.
    while (PreviewRows.size() < count && reader.HasNext()) {
        QStringList row;
        for (int i = 0; i < fieldCount; ++i) {
            row.append(reader.GetValue(i));
        }
        PreviewRows.append(row);
        reader.Next();
    }
}
