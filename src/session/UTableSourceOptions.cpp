/*
 * Reads the rows of one source table through a reader owned here. The constructor wires the
 * application's source factories, and SetItem records the schema and table and clears any key
 * range. Refresh points the reader at select * to fill the column names, kinds and preview.
 * PrepareConvert refreshes, settles the column selection and points the reader at a select of just
 * those columns, limited by the key range. CreateDataReader hands out that same reader, so its SQL
 * is whatever the last Refresh or PrepareConvert set.
 */
#include "session/UTableSourceOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/UStringList.h"
#include "dac/UUniQuery.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "model/UDBHelper.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "read/UUniDBReader.h"

namespace {
// Older unload files list the columns by name, comma-separated, possibly quoted.
QStringList LegacyNames(const QString& text) {
    // Example: "ID", NAME, , gives {ID, NAME}: quotes are removed, parts are trimmed and blank
    // parts are dropped.
    QStringList names;
    for (QString part : text.split(QLatin1Char(','))) {
        part.remove(QLatin1Char('"'));
        if (!part.trimmed().isEmpty()) {
            names.append(part.trimmed());
        }
    }
    return names;
}
} // namespace

// Options made by name (sessions loaded from files) read from the application's source connection.
TTableSourceOptions::TTableSourceOptions() {
    SetDBConvertObjectFactory(DBConvertGlobalStore::SourceConvertObjectFactory());
    SetDBObjectFactory(DBGlobalStore::SourceDBObjectFactory());
}

void TTableSourceOptions::SetDBObjectFactory(TDBObjectFactory* factory) {
    FDBFactory = factory;
    // A null factory clears the schema options' dictionary.
    TDBDictionary* dictionary = factory != nullptr ? factory->GetDictionary() : nullptr;
    // The schema options took the application's dictionary already; reading it twice costs a query.
    if (dictionary != Schema.Dictionary()) {
        Schema.SetDictionary(dictionary);
    }
    // Table follows whatever schema the schema options now hold.
    Table.Schema = Schema.Schema;
}

QString TTableSourceOptions::GetConnectionCaption() const {
    return FDBFactory != nullptr ? FDBFactory->GetLogon()->GetConnectionCaption() : QString();
}
TTableSourceOptions::~TTableSourceOptions() = default;

void TTableSourceOptions::SetDBConvertObjectFactory(TDBConvertObjectFactory* factory) {
    FFactory = factory;
    // The old reader and helper are released first; a null factory leaves both empty.
    FReader.reset();
    FHelper.reset();
    if (factory == nullptr) {
        return;
    }
    FReader = factory->CreateReader();
    FHelper = TDBHelper::Create(factory->GetDBType());
}

void TTableSourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    Schema.SaveToFile(fileName, section);
    Table.SaveToFile(fileName, section);
}

void TTableSourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    Schema.LoadFromFile(fileName, section);
    Table.LoadFromFile(fileName, section);
    // SetItem runs after both loads so that Table's schema and ShowViews match the schema options
    // and the key range is cleared.
    SetItem(Schema.Schema, Table.Table);
    LegacyFieldNames.clear();
    // Legacy names are read only for a section named unload in any letter case, and only when the
    // base load chose no names.
    if (section.toLower() != QLatin1String("unload") || !SelectedNames.isEmpty()) {
        return;
    }
    const TMyIniFile ini = OpenForRead(fileName);
    LegacyFieldNames = LegacyNames(
        ReadFirstNonEmpty(ini, section, {QStringLiteral("SelectedFields"), QStringLiteral("UnloadFields")}));
    SelectedNames = LegacyFieldNames;
}

bool TTableSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableSourceOptions*>(&other);
    return o != nullptr && TSourceOptions::SameAs(other) && Schema.SameAs(o->Schema) &&
           Table.SameAs(o->Table);
}

// Example: schema dbo and table T give "DB: <caption>, Table: dbo.T"; an empty schema gives
// "Table: T".
QString TTableSourceOptions::GetFullDescription() const {
    const QString schema = Schema.Schema.isEmpty() ? QString() : Schema.Schema + QLatin1Char('.');
    return QStringLiteral("DB: ") + GetConnectionCaption() + QStringLiteral(", Table: ") + schema +
           Table.Table;
}

void TTableSourceOptions::SetItem(const QString& schema, const QString& itemName) {
    TSourceOptions::SetItem(schema, itemName);
    Schema.Schema = schema;
    Table.Table = itemName;
    Table.Schema = schema;
    Table.ShowViews = Schema.ShowViews;
    // A key range belongs to one table, so choosing another item drops it.
    FKeyRange = {};
}

// A table the schema lists is named as the server stores it, even when it looks quoted: a table
// named `db`.`t` must not be read as table t of schema db.
QString TTableSourceOptions::QualifiedName() const {
    if (Schema.Items.contains(Table.Table)) {
        return FHelper->GetLiteralQualifiedName(Schema.Schema, Table.Table);
    }
    return FHelper->GetQualifiedName(Schema.Schema, Table.Table);
}

void TTableSourceOptions::PointReader(const QString& sql) {
    FReader->SourceType = QStringLiteral("Table");
    FReader->SchemaName = Schema.Schema;
    FReader->TableName = Table.Table;
    FReader->Sql = sql;
}

void TTableSourceOptions::Refresh() {
    // Emptied first, so a missing reader or a blank table name leaves no stale columns or preview.
    AllColumnNames.clear();
    AllColumnKinds.clear();
    PreviewRows.clear();
    if (!FReader || Table.Table.trimmed().isEmpty()) {
        return;
    }
    PointReader(QStringLiteral("select * from ") + QualifiedName());
    ReadColumnsAndPreview(*FReader);
}

void TTableSourceOptions::PrepareConvert() {
    Refresh();
    if (!FReader) {
        return;
    }
    // A table with no columns throws, with the cause found by RaiseUnreadable.
    if (AllColumnNames.isEmpty()) {
        RaiseUnreadable();
    }
    // Names chosen in an older unload file select their columns by position.
    if (SelectedIndexes.isEmpty() && !SelectedNames.isEmpty()) {
        for (const QString& name : SelectedNames) {
            const auto index = AllColumnNames.indexOf(name);
            if (index >= 0) {
                SelectedIndexes.append(static_cast<int>(index));
            }
        }
        // If any name is not among the columns, the whole selection is dropped rather than keeping
        // only the names found.
        if (SelectedIndexes.size() != SelectedNames.size()) {
            ClearColumnSelection();
        }
    }
    SettleColumnSelection();
    // Names are rebuilt from the indexes when the counts differ. Example: indexes {0, 2} over
    // columns {A, B, C} give names {A, C}.
    if (SelectedNames.size() != SelectedIndexes.size()) {
        SelectedNames.clear();
        for (int index : SelectedIndexes) {
            SelectedNames.append(AllColumnNames.at(index));
        }
    }
    ResolveSelectedNames();
    QString sql = QStringLiteral("select ") + FHelper->JoinQuotedNames(SelectedNames) +
                  QStringLiteral(" from ") + QualifiedName();
    // Example: column ID with Low 1 and High 100 adds a where clause on the quoted ID between 1
    // and 100, both bounds included.
    if (!FKeyRange.Column.isEmpty()) {
        // The bounds are numbers, never text from outside.
        sql += QStringLiteral(" where ") + FHelper->QuoteName(FKeyRange.Column) +
               QStringLiteral(" between ") + QString::number(FKeyRange.Low) + QStringLiteral(" and ") +
               QString::number(FKeyRange.High);
    }
    PointReader(sql);
}

// The preview hides why a table gave no columns; asking the server again names the table and the cause.
void TTableSourceOptions::RaiseUnreadable() const {
    const QString name = QualifiedName();
    QString reason = QStringLiteral("it has no columns");
    // The where 1=0 probe returns no rows, so only an error from opening it changes the reason.
    // Without a connection, or when the probe opens, the reason stays "it has no columns".
    if (FFactory != nullptr && FFactory->GetConnection() != nullptr) {
        TUniQuery probe;
        probe.Connection = FFactory->GetConnection();
        probe.SetSQL(QStringLiteral("select * from ") + name + QStringLiteral(" where 1=0"));
        try {
            probe.Open();
        } catch (const std::exception& e) {
            reason = ExceptionMessage(e);
        }
    }
    throw Exception(QStringLiteral("Cannot read source table ") + name + QStringLiteral(": ") + reason);
}

TDataReader* TTableSourceOptions::CreateDataReader() {
    // Borrowed pointer; null when no convert factory was set.
    return FReader.get();
}
