#include "session/UNItemSourceSetOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <QFile>

namespace {
const QString SetTypeNToN = QStringLiteral("SetTypeNToN");

bool FileTextContains(const QString& fileName, const QString& text) {
    QFile file(TDataConvertModel::ExpandFileName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return TMyIniFile::DecodeText(file.readAll()).contains(text);
}
} // namespace

TNItemSourceSetOptions::TNItemSourceSetOptions(TConvertSessionObjectFactory& factory, const QString& itemType,
                                               const QString& setType)
    : TSourceSetOptions(factory, itemType), FSetType(setType),
      FChoiceOptions(factory.NewSourceSetChoiceOptions(itemType)) {
    SourceOptions()->SetType = setType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    FChoiceOptions->SaveToFile(fileName, section);
    SourceOptions()->SaveToFile(fileName, section);
    // Both write SourceSchema and ShowViews; the set's own choice must win even when the source
    // options were never pointed at an item. Keys keep their first position in the file.
    FChoiceOptions->SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    FChoiceOptions->LoadFromFile(fileName, section);
    // Older many-to-one files carry no column selection: the source options keep their defaults.
    if (FSetType == SetTypeNToN || FileTextContains(fileName, QStringLiteral("MapColumns="))) {
        SourceOptions()->LoadFromFile(fileName, section);
    }
    if (FChoiceOptions->GetItemCount() > 0) {
        FChoiceOptions->ConfigSourceOptions(*SourceOptions(), 0);
        SourceOptions()->Refresh();
    }
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNItemSourceSetOptions*>(&other);
    // The source options' table follows from the choice and the item last configured: only the
    // column selection is the user's.
    return o != nullptr && FChoiceOptions->SameAs(*o->FChoiceOptions) &&
           SourceOptions()->TSourceOptions::SameAs(*o->SourceOptions());
}

int TNItemSourceSetOptions::GetItemCount() const {
    return FChoiceOptions->GetItemCount();
}

void TNItemSourceSetOptions::ConfigItem(int index) {
    if (index < 0 || index >= FChoiceOptions->GetItemCount()) {
        throw Exception(QStringLiteral("TNItemSourceSetOptions.ConfigItem(") + QString::number(index) +
                        QStringLiteral("): there are ") + QString::number(FChoiceOptions->GetItemCount()) +
                        QStringLiteral(" selected tables"));
    }
    FChoiceOptions->ConfigSourceOptions(*SourceOptions(), index);
    if (FSetType == SetTypeNToN && !SourceOptions()->MapColumns) {
        SourceOptions()->ClearColumnSelection();
    }
    SourceOptions()->Refresh();
}

QString TNItemSourceSetOptions::GetItemName(int index) const {
    return index >= 0 && index < FChoiceOptions->GetItemCount() ? FChoiceOptions->GetItemName(index).trimmed()
                                                                : QString();
}

QString TNItemSourceSetOptions::GetSourceDescription() const {
    return FChoiceOptions->GetSetDescription();
}
