/*
 * Builds the six option models of one conversion from the factory and owns them in FModels in a
 * fixed order: type, source set, destination set, item map, rows select, misc. It also keeps a
 * typed pointer to each, and saves, loads and compares all of them in that order within one
 * section of the session file. Loading ends by filling in any convert, source or destination type
 * the file left empty, and the item methods pass through to the item map and the set options.
 */
#include "session/UConvertSession.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USourceSetOptions.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Replaces any older ".bak" with a copy of the file; a missing file leaves nothing to back up. The
// old backup is removed first because QFile::copy does not overwrite an existing target, and a
// failed copy raises EInOutError with Qt's error text.
void CopyToBackup(const QString& fileName) {
    if (!QFile::exists(fileName)) {
        return;
    }
    const QString backup = fileName + QStringLiteral(".bak");
    QFile::remove(backup);
    QFile source(fileName);
    if (!source.copy(backup)) {
        throw EInOutError(QStringLiteral("Cannot copy \"") + fileName + QStringLiteral("\" to \"") + backup +
                          QStringLiteral("\": ") + source.errorString());
    }
}
} // namespace

TConvertSession::TConvertSession(TConvertSessionObjectFactory& factory,
                                 const TConvertTypeOptions& convertTypeOptions)
    : FFactory(factory) {
    // The session works on its own copy of the type options, and the factory builds the set and
    // map models from that copy.
    auto typeOptions = convertTypeOptions.Copy();
    auto sourceSet = factory.NewSourceSetOptions(*typeOptions);
    auto destSet = factory.NewDestSetOptions(*typeOptions);
    auto itemMap = factory.NewItemMapOptions(*typeOptions);
    auto rowsSelect = std::make_unique<TConvertRowsSelectOptions>();
    auto misc = std::make_unique<TConvertMiscOptions>();
    itemMap->SetSets(sourceSet.get(), destSet.get());

    // The typed pointers are taken before the moves; moving a unique_ptr leaves the object in
    // place, so they stay valid while FModels owns them. Push order is the order of loading,
    // saving, comparing and, reversed, destruction.
    FConvertTypeOptions = typeOptions.get();
    FSourceSetOptions = sourceSet.get();
    FDestSetOptions = destSet.get();
    FItemMapOptions = itemMap.get();
    FRowsSelectOptions = rowsSelect.get();
    FMiscOptions = misc.get();
    FModels.push_back(std::move(typeOptions));
    FModels.push_back(std::move(sourceSet));
    FModels.push_back(std::move(destSet));
    FModels.push_back(std::move(itemMap));
    FModels.push_back(std::move(rowsSelect));
    FModels.push_back(std::move(misc));
    FConvertItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() {
    // The item map borrows both sets: free it first, then the rest in reverse order.
    while (!FModels.empty()) {
        // Popping one at a time fixes the order, which the vector's own destructor does not
        // promise.
        FModels.pop_back();
    }
}

void TConvertSession::SaveToFile(const QString& fileName) {
    const QString path = TDataConvertModel::ExpandFileName(fileName);
    CopyToBackup(path);
    SetFileName(path);
    AddToRecentList(path);
    WriteToFile(path);
}

void TConvertSession::LoadFromFile(const QString& fileName) {
    const QString path = TDataConvertModel::ExpandFileName(fileName);
    SetFileName(path);
    AddToRecentList(path);
    const QString section = EffectiveSectionName();
    // The type options load before the set and map models, and each model refreshes right after
    // its own load.
    for (const auto& model : FModels) {
        model->LoadFromFile(path, section);
        model->Refresh();
    }
    CompleteConvertType(path);
}

void TConvertSession::CompleteConvertType(const QString& fileName) {
    // Values read from the file win; only empty ones are derived. For example, a file "job.abc"
    // with no convert type gets the factory's convert type for ".abc", and empty source and
    // destination types then follow from it.
    if (FConvertTypeOptions->ConvertType.isEmpty()) {
        FConvertTypeOptions->ConvertType =
            FFactory.GetConvertTypeByExt(QLatin1Char('.') + QFileInfo(fileName).suffix());
    }
    // A file without its section would otherwise leave the types empty and the session without a kind.
    if (FConvertTypeOptions->SourceType.isEmpty()) {
        FConvertTypeOptions->SourceType = TConvertTypeOptions::SourceTypeOf(FConvertTypeOptions->ConvertType);
    }
    if (FConvertTypeOptions->DestType.isEmpty()) {
        FConvertTypeOptions->DestType = TConvertTypeOptions::DestTypeOf(FConvertTypeOptions->ConvertType);
    }
}

bool TConvertSession::SameAs(const TConvertSession& other) const {
    // Differing model counts are never equal; otherwise every model must equal the one in the same
    // position.
    if (other.FModels.size() != FModels.size()) {
        return false;
    }
    for (size_t i = 0; i < FModels.size(); ++i) {
        if (!FModels[i]->SameAs(*other.FModels[i])) {
            return false;
        }
    }
    return true;
}

void TConvertSession::WriteToFile(const QString& fileName) {
    const QString section = EffectiveSectionName();
    for (const auto& model : FModels) {
        model->SaveToFile(fileName, section);
    }
}

bool TConvertSession::IsBlank() const {
    if (!FileName().isEmpty()) {
        return false;
    }
    return FDestSetOptions->GetDestDescription().isEmpty() || GetItemCount() == 0;
}

std::unique_ptr<TConvertSession> TConvertSession::CreateBlank() const {
    return FFactory.CreateSession(*FConvertTypeOptions->Copy());
}

QString TConvertSession::GetSummary() const {
    return QStringLiteral("From : ") + FSourceSetOptions->GetSourceDescription() +
           QStringLiteral("\r\nTo : ") + FDestSetOptions->GetDestDescription();
}

int TConvertSession::GetItemCount() const {
    return FItemMapOptions->GetItemCount();
}

void TConvertSession::ConfigItem(int index) {
    FItemMapOptions->ConfigItem(index);
    TLogger* logger = TLog::GetGlobalLogger();
    for (const auto& model : FModels) {
        logger->Debug(model->GetDescription());
    }
    // The item map configures the item before the convert item takes the options; the first
    // argument tells whether the session has more than one item.
    FConvertItem->Assign(GetItemCount() > 1, FConvertTypeOptions, FSourceSetOptions->SourceOptions(),
                         FDestSetOptions->DestOptions(), FRowsSelectOptions, FMiscOptions);
}

bool TConvertSession::CanConvertItem() const {
    return FDestSetOptions->DestOptions()->HasData();
}

void TConvertSession::AfterConvertItem(int index) {
    FItemMapOptions->AfterConvertItem(index);
}

QString TConvertSession::GetSourceItemDesc() const {
    return FSourceSetOptions->GetSourceItemDesc();
}

QString TConvertSession::GetItemDestName(int index) const {
    return FItemMapOptions->GetItemDestName(index);
}

void TConvertSession::UseExistingDest(int index, const QString& destName) {
    FItemMapOptions->UseExistingDest(index, destName);
}

QString TConvertSession::GetItemName(int index) const {
    return FItemMapOptions->GetItemName(index);
}

QString TConvertSession::GetDestItemDesc() const {
    return FDestSetOptions->GetDestItemDesc();
}
