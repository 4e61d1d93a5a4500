/*
 * Emulates a registry on one INI file: key paths are section names, and subkeys are sections whose
 * names extend a key path after a backslash. Every call opens and loads the file afresh and each
 * write flushes at once, so calls share no state. Folder, read and write failures are logged to
 * the global logger rather than thrown, and reads then fall back to defaults.
 */
#include "core/URegistryUtil.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"

#include <optional>

namespace {
// Each value is stored as "<tag>:<data>": s = text, i = integer, b = hex bytes.
std::optional<TMyIniFile> OpenStore(bool forWrite) {
    const QString path = RegistryStorePath();
    // Only writers create the folder; readers of a missing store just see no values.
    if (forWrite) {
        try {
            ForceFolder(UserConfigRoot() + QStringLiteral("/Corvalen"));
        } catch (const Exception& e) {
            TLog::GetGlobalLogger()->Error(e.Message());
            return std::nullopt;
        }
    }
    std::optional<TMyIniFile> ini(std::in_place, path);
    ini->SetPrivate(true);
    // An unreadable store is logged and treated as absent, so writers never overwrite it.
    if (!ini->LoadError().isEmpty()) {
        TLog::GetGlobalLogger()->Error(ini->LoadError());
        return std::nullopt;
    }
    return ini;
}

void WriteTagged(const QString& keyPath, const QString& valueName, const QString& tagged) {
    auto ini = OpenStore(true);
    if (!ini) {
        return;
    }
    try {
        ini->WriteString(keyPath, valueName, tagged);
    } catch (const Exception& e) {
        TLog::GetGlobalLogger()->Error(e.Message());
    }
}

std::optional<QString> ReadTagged(const QString& keyPath, const QString& valueName, QChar tag) {
    auto ini = OpenStore(false);
    if (!ini || !ini->ValueExists(keyPath, valueName)) {
        return std::nullopt;
    }
    const QString raw = ini->ReadString(keyPath, valueName);
    // Only a ':' as the second character marks a tag, and a tag other than the requested one reads
    // as absent: "i:5" read as text gives nullopt.
    if (raw.size() >= 2 && raw.at(1) == QLatin1Char(':')) {
        return raw.at(0) == tag ? std::optional<QString>(raw.mid(2)) : std::nullopt;
    }
    return raw; // untagged values written by hand read as text
}

} // namespace

QString RegistryStorePath() {
    return UserConfigRoot() + QStringLiteral("/Corvalen/registry.ini");
}

void WriteRegString(const QString& keyPath, const QString& valueName, const QString& text) {
    WriteTagged(keyPath, valueName, QStringLiteral("s:") + text);
}

QString ReadRegString(const QString& keyPath, const QString& valueName) {
    if (auto value = ReadTagged(keyPath, valueName, QLatin1Char('s'))) {
        return *value;
    }
    // A missing value is created empty on read, while a value of another type is left as is and
    // reads as empty.
    if (!RegValueExists(keyPath, valueName)) {
        WriteRegString(keyPath, valueName, QString());
    }
    return {};
}

QByteArray ReadRegBinary(const QString& keyPath, const QString& valueName) {
    auto value = ReadTagged(keyPath, valueName, QLatin1Char('b'));
    // A missing or differently typed value gives an empty array.
    return value ? QByteArray::fromHex(value->toLatin1()) : QByteArray();
}

void WriteRegBinary(const QString& keyPath, const QString& valueName, const QByteArray& bytes) {
    WriteTagged(keyPath, valueName, QStringLiteral("b:") + QString::fromLatin1(bytes.toHex()));
}

void WriteRegInteger(const QString& keyPath, const QString& valueName, int value) {
    WriteTagged(keyPath, valueName, QStringLiteral("i:") + QString::number(value));
}

int ReadRegInteger(const QString& keyPath, const QString& valueName, int defaultValue) {
    auto value = ReadTagged(keyPath, valueName, QLatin1Char('i'));
    bool ok = false;
    // A missing, differently typed or non-numeric value returns defaultValue; "i:12" gives 12.
    const int n = value ? value->toInt(&ok) : 0;
    return ok ? n : defaultValue;
}

bool RegValueExists(const QString& keyPath, const QString& valueName) {
    auto ini = OpenStore(false);
    return ini && ini->ValueExists(keyPath, valueName);
}

bool RegKeyExists(const QString& keyPath) {
    auto ini = OpenStore(false);
    return ini && ini->SectionExists(keyPath);
}

QStringList RegSubKeys(const QString& keyPath) {
    QStringList result;
    auto ini = OpenStore(false);
    if (!ini) {
        return result;
    }
    // Only the first level below the key counts, and names dedupe without case: for key "A",
    // sections "A\B\C" and "a\b" yield just "B".
    const QString prefix = keyPath + QLatin1Char('\\');
    for (const QString& section : ini->ReadSections()) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive)) {
            continue;
        }
        const QString child = section.mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
        if (!child.isEmpty() && !result.contains(child, Qt::CaseInsensitive)) {
            result.append(child);
        }
    }
    return result;
}

QStringList RegValueNames(const QString& keyPath) {
    auto ini = OpenStore(false);
    return ini ? ini->ReadSection(keyPath) : QStringList();
}

void DeleteRegKey(const QString& keyPath) {
    auto ini = OpenStore(true);
    if (!ini) {
        return;
    }
    const QString prefix = keyPath + QLatin1Char('\\');
    try {
        // Batching the erasures writes the file once; the names come from a copied list, so
        // erasing does not disturb the loop.
        ini->BeginUpdate();
        for (const QString& section : ini->ReadSections()) {
            if (section.compare(keyPath, Qt::CaseInsensitive) == 0 ||
                section.startsWith(prefix, Qt::CaseInsensitive)) {
                ini->EraseSection(section);
            }
        }
        ini->EndUpdate();
    } catch (const Exception& e) {
        TLog::GetGlobalLogger()->Error(e.Message());
    }
}

void DeleteRegValue(const QString& keyPath, const QString& valueName) {
    auto ini = OpenStore(true);
    if (!ini) {
        return;
    }
    try {
        ini->DeleteKey(keyPath, valueName);
    } catch (const Exception& e) {
        TLog::GetGlobalLogger()->Error(e.Message());
    }
}
