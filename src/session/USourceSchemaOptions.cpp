#include "session/USourceSchemaOptions.h"

#include "core/UMyIniFile.h"

void TSourceSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteString(section, QStringLiteral("SourceSchema"), Schema);
    WriteFileBool(ini, section, QStringLiteral("ShowViews"), ShowViews);
    ini.EndUpdate();
}

void TSourceSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    const QString schema =
        ReadFirstNonEmpty(ini, section, {QStringLiteral("SourceSchema"), QStringLiteral("Schema")});
    // A file without a schema keeps the default the connection gave.
    if (!schema.isEmpty()) {
        Schema = schema;
    }
    ShowViews = ReadFileBool(ini, section, QStringLiteral("ShowViews"), false);
}

bool TSourceSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceSchemaOptions*>(&other);
    return o != nullptr && o->Schema == Schema && o->ShowViews == ShowViews;
}
