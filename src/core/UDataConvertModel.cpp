/*
 * Gives session-file models their base behaviour and static helpers for reading and writing INI
 * values. The base save and load do nothing, and SameAs compares only class names, leaving value
 * comparison to subclasses. The helpers wrap TMyIniFile reads with defaults, range checks and
 * errors that name the file, section, key and value.
 */
#include "core/UDataConvertModel.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"

#include <QFileInfo>

void TDataConvertModel::SaveToFile(const QString& /*fileName*/, const QString& /*section*/) {}

void TDataConvertModel::LoadFromFile(const QString& /*fileName*/, const QString& /*section*/) {}

bool TDataConvertModel::SameAs(const TDataConvertModel& other) const {
    return other.ClassName() == ClassName();
}

QString TDataConvertModel::GetDescription() const {
    return QStringLiteral("DataConvertModel class ") + ClassName();
}

QString TDataConvertModel::ExpandFileName(const QString& fileName) {
    // An empty name is passed back unchanged.
    if (fileName.isEmpty()) {
        return fileName;
    }
    return QFileInfo(fileName).absoluteFilePath();
}

TMyIniFile TDataConvertModel::OpenForRead(const QString& fileName) {
    TMyIniFile ini(ExpandFileName(fileName));
    if (!ini.LoadError().isEmpty()) {
        throw EInOutError(ini.LoadError());
    }
    return ini;
}

bool TDataConvertModel::ReadFileBool(const TMyIniFile& ini, const QString& section, const QString& key,
                                     bool defaultValue) {
    return ini.ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TDataConvertModel::WriteFileBool(TMyIniFile& ini, const QString& section, const QString& key,
                                      bool value) {
    ini.WriteString(section, key, BoolToFileText(value));
}

QString TDataConvertModel::ReadFirstNonEmpty(const TMyIniFile& ini, const QString& section,
                                             const QStringList& keys) {
    for (const QString& key : keys) {
        const QString value = ini.ReadString(section, key);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

int TDataConvertModel::ReadFileInteger(const TMyIniFile& ini, const QString& section, const QString& key,
                                       int defaultValue, int minValue, int maxValue) {
    // Parsed as a 64-bit number, so a value beyond the int range fails the range check instead of
    // wrapping; "3000000000" with the default maximum is rejected.
    const QString text = ini.ReadString(section, key).trimmed();
    if (text.isEmpty()) {
        return defaultValue;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < minValue || value > maxValue) {
        // With the default maximum only the lower bound is named: min 1 gives "a whole number of
        // at least 1", and min 1 with max 10 gives "a whole number from 1 to 10".
        const QString range =
            maxValue == INT_MAX ? QStringLiteral("a whole number of at least %1").arg(minValue)
                                : QStringLiteral("a whole number from %1 to %2").arg(minValue).arg(maxValue);
        RaiseBadValue(ini, section, key, text, range);
    }
    // The cast is exact because the value lies within [minValue, maxValue].
    return static_cast<int>(value);
}

void TDataConvertModel::RaiseBadValue(const TMyIniFile& ini, const QString& section, const QString& key,
                                      const QString& value, const QString& expected) {
    throw Exception(QStringLiteral("Session file \"%1\" [%2]: %3=%4 is not valid; expected %5.")
                        .arg(ini.FileName(), section, key, value, expected));
}
