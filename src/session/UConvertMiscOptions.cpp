/*
 * Saves, loads and compares the error tolerance and the log file name of a session in an INI
 * section.
 */
#include "session/UConvertMiscOptions.h"

#include "core/UMyIniFile.h"

namespace {
const QString KeyErrorsToAllow = QStringLiteral("ErrorsToAllow");
const QString KeyLogFile = QStringLiteral("LogFile");
} // namespace

void TConvertMiscOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.BeginUpdate();
    ini.WriteInteger(section, KeyErrorsToAllow, ErrorsToAllow);
    ini.WriteString(section, KeyLogFile, LogFile);
    ini.EndUpdate();
}

void TConvertMiscOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    // A missing key reads as DefaultErrorsToAllowInFile (50), not the in-memory default of 0. The
    // last argument is the smallest accepted value.
    ErrorsToAllow = ReadFileInteger(ini, section, KeyErrorsToAllow, DefaultErrorsToAllowInFile, 0);
    LogFile = ini.ReadString(section, KeyLogFile);
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertMiscOptions*>(&other);
    // A model of another kind compares unequal.
    return o != nullptr && o->ErrorsToAllow == ErrorsToAllow && o->LogFile == LogFile;
}
