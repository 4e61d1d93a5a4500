/*
 * Keeps one lazily loaded parse of config.ini in a function-local static. Every read goes through
 * Ini, which loads the file on first use, and Reload replaces the cached parse.
 */
#include "core/UConfigIni.h"

#include "core/UAppPaths.h"
#include "core/UMyIniFile.h"

#include <memory>

namespace {
std::unique_ptr<TMyIniFile>& Cached() {
    static std::unique_ptr<TMyIniFile> ini;
    return ini;
}

const TMyIniFile& Ini() {
    if (!Cached()) {
        // Reload fills the cache, so the dereference below always has an object.
        TConfigIni::Reload();
    }
    return *Cached();
}
} // namespace

void TConfigIni::Reload() {
    Cached() = std::make_unique<TMyIniFile>(ConfigIniPath());
}

QString TConfigIni::ReadString(const QString& section, const QString& key, const QString& defaultValue) {
    return Ini().ReadString(section, key, defaultValue);
}

int TConfigIni::ReadInteger(const QString& section, const QString& key, int defaultValue) {
    return Ini().ReadInteger(section, key, defaultValue);
}

QString TConfigIni::DefaultPassPhrase() {
    return QStringLiteral("Kq7#v");
}

QString TConfigIni::PassPhrase() {
    const QString phrase = ReadString(QStringLiteral("Security"), QStringLiteral("PassPhrase"));
    // A missing or empty key falls back to the built-in phrase.
    return phrase.isEmpty() ? DefaultPassPhrase() : phrase;
}
