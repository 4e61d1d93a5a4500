/*
 * Item map of a many-to-many session. Items pairs each source table with a destination name and an
 * Included flag. The item indices that callers use count only the included pairs, and
 * GetOriginIndex turns them into positions in Items. The source and destination column options
 * both hold a pointer to Items; SetupSessionPart replaces them with versions that suit the
 * session's types. For each item, ConfigItem points the source set at the chosen table, settles
 * the destination name, prepares the destination table (in the SQL script when one is written),
 * configures the destination set and applies the column map. AfterConvertItem then creates the new
 * table's indexes and finishes the script.
 */
#include "session/UNToNItemMapOptions.h"

#include "core/UException.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableItemMapSourceColumnOptions.h"

namespace {
// Takes ownership of the factory's object as the requested type. On a type mismatch the exception
// leaves obj owning the object, which deletes it. release is called only after the cast has
// succeeded, so the new pointer is the object's only owner.
template <typename T> std::unique_ptr<T> Take(std::unique_ptr<TDataConvertModel> obj) {
    auto* typed = dynamic_cast<T*>(obj.get());
    if (typed == nullptr) {
        throw Exception(QStringLiteral("TNToNItemMapOptions: unexpected column options ") + obj->ClassName());
    }
    obj.release();
    return std::unique_ptr<T>(typed);
}
} // namespace

// Default column options, so both members are set before SetupSessionPart and point at this map's
// Items.
TNToNItemMapOptions::TNToNItemMapOptions()
    : FSourceColumns(std::make_unique<TTableItemMapSourceColumnOptions>()),
      FDestColumns(std::make_unique<TTableItemMapDestColumnOptions>()) {
    FSourceColumns->Items = &Items;
    FDestColumns->Items = &Items;
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetupSessionPart(TConvertSessionObjectFactory& factory,
                                           const TSessionPartArgs& args) {
    // Without convert-type options, the default column options stay in place.
    if (args.ConvertTypeOptions == nullptr) {
        return;
    }
    FSourceColumns = Take<TTableItemMapSourceColumnOptions>(
        factory.NewItemMapSourceColumnOptions(args.ConvertTypeOptions->SourceType));
    FDestColumns = Take<TTableItemMapDestColumnOptions>(
        factory.NewItemMapDestColumnOptions(args.ConvertTypeOptions->DestType));
    // The replacement objects must be pointed at Items again.
    FSourceColumns->Items = &Items;
    FDestColumns->Items = &Items;
}

void TNToNItemMapOptions::SetFactories(TDBObjectFactory* sourceFactory, TDBObjectFactory* destFactory) {
    // Only the destination column options receive the factories.
    FDestColumns->SetFactories(sourceFactory, destFactory);
}

void TNToNItemMapOptions::SaveToFile(const QString& fileName, const QString& section) {
    FSourceColumns->SaveToFile(fileName, section);
    FDestColumns->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FSourceColumns->LoadFromFile(fileName, section);
    FDestColumns->LoadFromFile(fileName, section);
    // Matching runs after both column options have loaded, because they hold the pointer to Items
    // that the check then reads.
    MatchChosenItems(fileName, section);
}

// Every included pair must name one of the chosen source tables; a name found ignoring letter case
// takes the chosen spelling, which is the one the source is read with.
void TNToNItemMapOptions::MatchChosenItems(const QString& fileName, const QString& section) {
    // A source set of another type, or one without choice options, is not checked.
    const auto* sourceSet = dynamic_cast<const TNItemSourceSetOptions*>(SourceSetOptions());
    if (sourceSet == nullptr || sourceSet->ChoiceOptions() == nullptr) {
        return;
    }
    const TSourceSetChoiceOptions& choice = *sourceSet->ChoiceOptions();
    for (TItemMapItem& item : Items) {
        if (!item.Included) {
            continue;
        }
        // IndexOfItem applies the rule that ItemMatchRule describes.
        const int index = choice.IndexOfItem(item.SourceName);
        if (index < 0) {
            // The error message lists every chosen table, so the user can see what the name should
            // have matched.
            QStringList chosen;
            for (int i = 0; i < choice.GetItemCount(); ++i) {
                chosen.append(choice.GetItemName(i));
            }
            throw Exception(
                QStringLiteral("Session file \"%1\" [%2]: TableMaps names the source table \"%3\", "
                               "which is not in SelectedItems (%4); %5.")
                    .arg(ExpandFileName(fileName), section, item.SourceName,
                         chosen.join(QStringLiteral(", ")), TSourceSetChoiceOptions::ItemMatchRule()));
        }
        // The chosen spelling replaces the saved one.
        item.SourceName = choice.GetItemName(index);
    }
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNToNItemMapOptions*>(&other);
    // Items and the destination column options are compared; the source column options are not.
    return o != nullptr && o->Items == Items && FDestColumns->SameAs(*o->FDestColumns);
}

int TNToNItemMapOptions::GetItemCount() const {
    int count = 0;
    for (const TItemMapItem& item : Items) {
        // Only included pairs count.
        count += item.Included ? 1 : 0;
    }
    return count;
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    // For example, with Included flags [true, false, true], index 1 skips position 1 and returns
    // position 2. The && increments seen only for included pairs. A negative index, or one at or
    // past the count, reaches the throw.
    int seen = -1;
    for (int i = 0; i < Items.size(); ++i) {
        if (Items.at(i).Included && ++seen == index) {
            return i;
        }
    }
    throw Exception(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") + QString::number(index) +
                    QLatin1Char(')'));
}

QString TNToNItemMapOptions::GetItemName(int index) const {
    return Items.at(GetOriginIndex(index)).SourceName;
}

void TNToNItemMapOptions::ConfigItem(int index) {
    // A reference, so the destination name settled below is written back into Items and
    // GetItemDestName returns it later.
    TItemMapItem& item = Items[GetOriginIndex(index)];
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(SourceSetOptions());
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSetOptions());
    if (sourceSet == nullptr || destSet == nullptr) {
        throw Exception(QStringLiteral("TNToNItemMapOptions.ConfigItem: the session has no item sets"));
    }
    // Each item prepares its own writer; the items of one run share its output files.
    destSet->DestOptions()->SetContinuesRun(index > 0);
    // The chosen index is looked up by name because the chosen tables can be in a different order
    // than Items.
    const int sourceIndex = sourceSet->ChoiceOptions()->IndexOfItem(item.SourceName);
    if (sourceIndex < 0) {
        throw Exception(QStringLiteral("The item map names the source table \"") + item.SourceName +
                        QStringLiteral("\", which is not among the selected tables; ") +
                        TSourceSetChoiceOptions::ItemMatchRule() + QLatin1Char('.'));
    }
    // This must come first: the destination steps below read the source options that it points at
    // this table.
    sourceSet->ConfigItem(sourceIndex);
    // A blank name or "To Be Created" means the destination is named after the source; the derived
    // name is then checked by the destination column options.
    if (item.DestName.trimmed().isEmpty() ||
        item.DestName.compare(QLatin1String("To Be Created"), Qt::CaseInsensitive) == 0) {
        item.DestName = item.SourceName;
        FDestColumns->CheckDerivedName(item.DestName);
    }
    TSourceOptions& source = *sourceSet->SourceOptions();
    auto* contain = dynamic_cast<TSchemaContainOptions*>(destSet->ContainOptions());
    auto* tableDest = dynamic_cast<TTableDestOptions*>(destSet->DestOptions());
    // A run that writes a script creates its new tables in the script, before their rows.
    const bool toScript =
        contain != nullptr && tableDest != nullptr && !contain->Batch.SqlFile.trimmed().isEmpty();
    if (contain != nullptr) {
        // The executor is set or cleared for every item, so an item that writes no script never
        // keeps the previous item's executor.
        FDestColumns->SetScriptExecutor(toScript ? tableDest->SqlFileExecutor() : nullptr);
        // Created under the name the item then writes to.
        item.DestName = FDestColumns->PrepareDestination(TSchemaContainOptions::DestTableName(item.DestName),
                                                         contain->Tables, source, contain->Schema.Schema);
        // A newly created table is added to the container's table list, which PrepareDestination
        // receives for the items that follow.
        if (FDestColumns->NewTable) {
            contain->Tables.append(item.DestName);
        }
    }
    if (tableDest != nullptr) {
        // The table exists only in the script: its structure is the one the script creates.
        QStringList names;
        QStringList types;
        // Columns are collected only for a script run; otherwise names stays empty and
        // PlanNewTable receives an empty table name.
        if (toScript) {
            FDestColumns->NewTableColumns(names, types);
        }
        tableDest->PlanNewTable(names.isEmpty() ? QString() : item.DestName, names, types);
    }
    // Uses the final destination name, which PrepareDestination may have changed.
    destSet->ConfigItem(item.DestName);
    // Runs last, once the destination options describe this item.
    FDestColumns->ApplyColumnMap(item.SourceName, source, *destSet->DestOptions());
}

QString TNToNItemMapOptions::GetItemDestName(int index) const {
    return Items.at(GetOriginIndex(index)).DestName;
}

// Records the destination name and adds it to the container's table list, unless it is already
// there, so it counts as an existing table.
void TNToNItemMapOptions::UseExistingDest(int index, const QString& destName) {
    Items[GetOriginIndex(index)].DestName = destName;
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSetOptions());
    auto* contain =
        destSet == nullptr ? nullptr : dynamic_cast<TSchemaContainOptions*>(destSet->ContainOptions());
    if (contain != nullptr && !contain->Tables.contains(destName)) {
        contain->Tables.append(destName);
    }
}

void TNToNItemMapOptions::AfterConvertItem(int /*index*/) {
    // Runs after each item has been converted, once its rows have been written.
    FDestColumns->CreateIndexesOfNewTable();
    // A script item without rows has not opened its script for the statements of its table.
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSetOptions());
    if (destSet != nullptr) {
        if (auto* tableDest = dynamic_cast<TTableDestOptions*>(destSet->DestOptions())) {
            tableDest->FinishSqlFile();
        }
    }
}
