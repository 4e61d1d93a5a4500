/*
 * Holds the destination half of a table-to-table map and turns it into work for each table pair.
 * LoadFromFile and SaveToFile move the pair list (through the shared Items), the per-source column
 * maps in FieldsMaps and NameCase to and from an ini section. For each item, PrepareDestination
 * either picks an existing table or builds a TCreateDestTableCommand that creates one and sets
 * NewTable. ApplyColumnMap then selects source columns and destination fields, and for a new table
 * it writes a full map back into FieldsMaps. NewTableColumns and CreateIndexesOfNewTable later
 * read that same command, and the last of them clears NewTable for the next item.
 */
#include "session/UTableItemMapDestColumnOptions.h"

#include "core/UConfigIni.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBObjectFactory.h"
#include "model/UDBHelper.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"
#include "statements/UCreateDestTableCommand.h"
#include "statements/UTableCreateHelper.h"

namespace {
const QString KeyTableMaps = QStringLiteral("TableMaps");
const QString KeyFieldsMaps = QStringLiteral("FieldsMaps");
const QString KeyNameCase = QStringLiteral("NameCase");
const QString UpperCase = QStringLiteral("Upper");
const QString AsIsCase = QStringLiteral("AsIs");

// A name case as written, or an error naming where it was found.
QString CheckedNameCase(const QString& text, const QString& where) {
    // Blank text gives an empty string, meaning not chosen. "upper" in any letter case gives
    // UpperCase and "asis" gives AsIsCase, so stored values always have one spelling. Any other
    // text throws.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(UpperCase, Qt::CaseInsensitive) == 0) {
        return t.isEmpty() ? QString() : UpperCase;
    }
    if (t.compare(AsIsCase, Qt::CaseInsensitive) == 0) {
        return AsIsCase;
    }
    throw Exception(where + QStringLiteral(": NameCase is \"") + text +
                    QStringLiteral("\"; it takes Upper or AsIs"));
}
const QString TrueText = QStringLiteral("-1");
const QString FalseText = QStringLiteral("0");

// True for "-1" (what this class writes as TrueText), for "1", or for any text that TextToBool(t,
// false) accepts.
bool IsIncluded(const QString& text) {
    const QString t = text.trimmed();
    return t == TrueText || t == QLatin1String("1") || TextToBool(t, false);
}
} // namespace

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions() {
    SetFactories(DBGlobalStore::SourceDBObjectFactory(), DBGlobalStore::DestDBObjectFactory());
}
TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

void TTableItemMapDestColumnOptions::SetFactories(TDBObjectFactory* sourceFactory,
                                                  TDBObjectFactory* destFactory) {
    FSourceFactory = sourceFactory;
    FDestFactory = destFactory;
    // Drops any create command made with the old factories, so NewTableColumns and
    // CreateIndexesOfNewTable find none until PrepareDestination makes another.
    FCommand.reset();
}

void TTableItemMapDestColumnOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, KeyTableMaps,
                    Items != nullptr ? TItemMapItem::ToTableMapsText(*Items) : QString());
    ini.WriteString(section, KeyFieldsMaps, FieldsMaps.CommaText());
    // An empty NameCase writes no key.
    if (!NameCase.isEmpty()) {
        ini.WriteString(section, KeyNameCase, NameCase);
    }
    ini.EndUpdate();
}

void TTableItemMapDestColumnOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    const QList<TItemMapItem> items = TItemMapItem::FromTableMapsText(ini.ReadString(section, KeyTableMaps));
    // An empty or missing TableMaps leaves the current items in place.
    if (Items != nullptr && !items.isEmpty()) {
        *Items = items;
    }
    // A missing key gives an empty NameCase; a value other than Upper or AsIs throws, naming the
    // expanded file and the section.
    NameCase =
        CheckedNameCase(ini.ReadString(section, KeyNameCase),
                        QStringLiteral("Session file \"%1\" [%2]").arg(ExpandFileName(fileName), section));
    QString maps = ini.ReadString(section, KeyFieldsMaps);
    maps.remove(QLatin1Char('"'));
    FieldsMaps.Clear();
    // A blank key leaves FieldsMaps empty rather than holding one empty entry; otherwise each
    // comma-separated entry becomes one name=map line.
    if (!maps.trimmed().isEmpty()) {
        for (const QString& entry : SplitText(maps, QLatin1Char(','))) {
            FieldsMaps.Add(entry);
        }
    }
}

bool TTableItemMapDestColumnOptions::FoldsNames() const {
    // An empty NameCase reads [DBImport] NameCase from config.ini, with Upper as the default, and
    // a bad value there throws naming config.ini. Example: a config value of "asis" becomes AsIs
    // and the result is false; a blank config value counts as Upper.
    const QString chosen =
        NameCase.isEmpty()
            ? CheckedNameCase(TConfigIni::ReadString(QStringLiteral("DBImport"), KeyNameCase, UpperCase),
                              QStringLiteral("config.ini [DBImport]"))
            : NameCase;
    return chosen.isEmpty() || chosen == UpperCase;
}

// Items are not compared. Two options match only when both are this class, with the same
// FieldsMaps lines in the same order and the same NameCase.
bool TTableItemMapDestColumnOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableItemMapDestColumnOptions*>(&other);
    return o != nullptr && o->FieldsMaps.Items() == FieldsMaps.Items() && o->NameCase == NameCase;
}

QString TTableItemMapDestColumnOptions::PrepareDestination(const QString& destName,
                                                           const QStringList& existingTables,
                                                           TSourceOptions& source,
                                                           const QString& destSchema) {
    // Cleared first, so an existing table, or a run without a destination factory, is never taken
    // for a created one.
    NewTable = false;
    // An existing table is written under its own spelling; a name that could be either of two tables
    // differing in letter case alone is not guessed, nor created as a third.
    const qsizetype existing = IndexOfNameCaseRule(existingTables, destName);
    if (existing >= 0) {
        return existingTables.at(existing);
    }
    // Reached only when the name rule found no table. A match that ignores case means spelling
    // alone cannot pick one, and the error reports this with the rule's text.
    if (existingTables.contains(destName, Qt::CaseInsensitive)) {
        throw Exception(QStringLiteral("The destination table \"") + destName +
                        QStringLiteral("\" of schema ") + destSchema + QStringLiteral(" is ambiguous; ") +
                        NameCaseRuleText() + QLatin1Char('.'));
    }
    // Without a destination factory the name is used as given and nothing is created.
    if (FDestFactory == nullptr) {
        return destName;
    }
    // Set before creation so the new table's columns and indexes can be asked for afterwards.
    NewTable = true;
    try {
        // With a script executor the statements go to it, and only the destination database type
        // is needed; otherwise the command works on the destination factory.
        FCommand = FScriptExecutor != nullptr
                       ? std::make_unique<TCreateDestTableCommand>(FDestFactory->GetDBType(), FScriptExecutor)
                       : std::make_unique<TCreateDestTableCommand>(FDestFactory);
        FCommand->SetFoldNames(FoldsNames());
        const QString destType = FDestFactory->GetDictionary()->GetProviderName();
        auto* table = dynamic_cast<TTableSourceOptions*>(&source);
        // A table source with a source factory is copied from the source table's definition in the
        // source dictionary. Any other source gives its columns through MappedColumns.
        if (table != nullptr && FSourceFactory != nullptr) {
            FCommand->SetSourceDictionary(FSourceFactory->GetDictionary());
            return FCommand->CreateFromSourceTable(FSourceFactory->GetDictionary()->GetProviderName(),
                                                   table->Schema.Schema, table->Table.Table, destType,
                                                   destSchema, destName);
        }
        return FCommand->CreateFromFieldList(destSchema, destName, MappedColumns(source));
    } catch (const std::exception& e) {
        // Going on would only fail later on a table that does not exist, hiding the real reason.
        const QString message =
            QStringLiteral("Create table ") + destName + QStringLiteral(": ") + ExceptionMessage(e);
        TLog::GetGlobalLogger()->Error(message);
        throw Exception(message);
    }
}

// The source's columns as name=column type of the destination, mapped from their field kinds; a
// source that reports no kinds gives bare names, which take the creator's default type.
TStringList TTableItemMapDestColumnOptions::MappedColumns(const TSourceOptions& source) const {
    // Kinds are used only when there is one per name and none is empty. Example: names {ID, NAME}
    // with kinds {Integer, ""} give the bare names ID and NAME.
    if (source.AllColumnKinds.size() != source.AllColumnNames.size() ||
        source.AllColumnKinds.contains(QString())) {
        return TStringList(source.AllColumnNames);
    }
    TStringList kinds;
    for (int i = 0; i < source.AllColumnNames.size(); ++i) {
        // Example: ID with kind Integer becomes "ID=Integer", which MapFieldKinds turns into a
        // type of the destination's database.
        kinds.Add(source.AllColumnNames.at(i) + QLatin1Char('=') + source.AllColumnKinds.at(i));
    }
    TTableCreateHelper helper;
    helper.MapFieldKinds(kinds, FDestFactory->GetDBType());
    return helper.GetFieldTypes();
}

void TTableItemMapDestColumnOptions::ApplyColumnMap(const QString& sourceName, TSourceOptions& source,
                                                    TDestOptions& dest) {
    // Both sides start empty, so a map that includes nothing leaves no column selected.
    source.ClearColumnSelection();
    dest.ClearFields();
    if (!NewTable) {
        ReadColumnMap(sourceName, FieldsMaps.Values(sourceName), source, dest);
        return;
    }
    QStringList destFields;
    // A table destination is asked for all its fields only to learn their names, and is then
    // emptied again.
    if (auto* table = dynamic_cast<TTableDestOptions*>(&dest)) {
        table->AddAllStructFields();
        destFields = dest.FieldNames();
        dest.ClearFields();
    }
    // Applied as they are rather than through the stored text, whose ";" and "|" a column name may hold.
    const QString dateFormat = QStringLiteral("auto detect");
    QStringList rows;
    for (int i = 0; i < source.AllColumnNames.size(); ++i) {
        const QString& sourceField = source.AllColumnNames.at(i);
        // Columns pair by position: source column i goes to destination field i. Past the end of
        // the destination's fields, a column keeps its own name.
        const QString destField = i < destFields.size() ? destFields.at(i) : sourceField;
        // Example: source {ID, Name} with destination fields {ID} gives the rows "-1;ID;ID;auto
        // detect;0" and "-1;Name;Name;auto detect;0".
        rows.append(
            QStringList{TrueText, sourceField, destField, dateFormat, FalseText}.join(QLatin1Char(';')));
        source.SelectedIndexes.append(i);
        source.SelectedNames.append(sourceField);
        dest.AddDestField(destField, dateFormat, QString(), false);
    }
    // The rows are joined by "|" and replace any map stored under this source name, so a later
    // load finds this full map.
    FieldsMaps.SetValues(sourceName, rows.join(QLatin1Char('|')));
}

void TTableItemMapDestColumnOptions::ReadColumnMap(const QString& sourceName, const QString& text,
                                                   TSourceOptions& source, TDestOptions& dest) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    const QStringList rows = SplitText(text, QLatin1Char('|'));
    // The row's position i, which counts excluded rows too, is the source column index it selects.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList parts = SplitText(rows.at(i), QLatin1Char(';'));
        // A row cut short would quietly drop its column from the copy.
        if (parts.size() < 3 && !rows.at(i).trimmed().isEmpty()) {
            throw Exception(QStringLiteral("FieldsMaps of the source table \"") + sourceName +
                            QStringLiteral("\": the column map row \"") + rows.at(i) +
                            QStringLiteral("\" does not hold included;source column;destination field"));
        }
        // Blank rows are skipped, and so are rows whose first part is not included.
        if (parts.size() < 3 || !IsIncluded(parts.at(0))) {
            continue;
        }
        source.SelectedIndexes.append(i);
        source.SelectedNames.append(parts.at(1));
        // The fifth part is optional and is read like the first. A missing fourth part gives an
        // empty date format.
        const bool marked = parts.size() >= 5 && IsIncluded(parts.at(4));
        dest.AddDestField(parts.at(2), parts.value(3), QString(), marked);
    }
}

void TTableItemMapDestColumnOptions::CheckDerivedName(const QString& name) const {
    // Without a destination factory nothing is checked; otherwise the destination database's
    // helper tests the trimmed name.
    if (FDestFactory == nullptr ||
        !TDBHelper::Create(FDestFactory->GetDBType())->IsQuotedName(name.trimmed())) {
        return;
    }
    throw Exception(QStringLiteral("The source table ") + name +
                    QStringLiteral(" reads as a quoted name in the destination: give its destination table a "
                                   "name in TableMaps"));
}

void TTableItemMapDestColumnOptions::NewTableColumns(QStringList& names, QStringList& ddlTypes) const {
    // Both lists are emptied first, so they stay empty when this item created no table.
    names.clear();
    ddlTypes.clear();
    if (NewTable && FCommand) {
        FCommand->CreatedColumns(names, ddlTypes);
    }
}

void TTableItemMapDestColumnOptions::CreateIndexesOfNewTable() {
    if (NewTable && FCommand) {
        FCommand->CreateIndexes();
    }
    // Cleared whether or not indexes were made, so a second call for the same item does nothing.
    NewTable = false;
}
