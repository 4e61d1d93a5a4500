/*
 * Saves, loads, compares and copies the two large-object export flags. Saving and loading use the
 * same key names in an ini section, so a saved section reads back unchanged.
 */
#include "read/ULobConvertOptions.h"

#include "core/UMyIniFile.h"

#include <QFileInfo>

void TLobConvertOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteBool(section, QStringLiteral("ExportClob"), ExportClob);
    ini.WriteBool(section, QStringLiteral("ExportBlob"), ExportBlob);
    ini.EndUpdate();
}

void TLobConvertOptions::LoadFromFile(const QString& fileName, const QString& section) {
    // The path is made absolute before the ini file is read, and a missing key reads as false.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    ExportClob = ini.ReadBool(section, QStringLiteral("ExportClob"), false);
    ExportBlob = ini.ReadBool(section, QStringLiteral("ExportBlob"), false);
}

bool TLobConvertOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TLobConvertOptions*>(&other);
    // Equal only when other has the same class name and both flags match, so objects of different
    // classes differ even when their flags are equal.
    return o != nullptr && other.ClassName() == ClassName() && ExportClob == o->ExportClob &&
           ExportBlob == o->ExportBlob;
}

void TLobConvertOptions::Assign(const TLobConvertOptions& other) {
    ExportClob = other.ExportClob;
    ExportBlob = other.ExportBlob;
}
