/*
 * Persists the destination schema under DestSchema and accepts the older key Schema on load.
 */
#include "session/UDestSchemaOptions.h"

#include "core/UMyIniFile.h"

void TDestSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.WriteString(section, QStringLiteral("DestSchema"), Schema);
}

void TDestSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Schema = ReadFirstNonEmpty(ini, section, {QStringLiteral("DestSchema"), QStringLiteral("Schema")});
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestSchemaOptions*>(&other);
    // Only the schema is compared; a model of another class never matches.
    return o != nullptr && o->Schema == Schema;
}
