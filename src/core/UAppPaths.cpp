/*
 * Builds per-user paths from the environment and Qt's standard locations, composing the product
 * and config paths from UserConfigRoot, and creates folders on demand.
 */
#include "core/UAppPaths.h"

#include "core/UException.h"

#include <QDir>
#include <QStandardPaths>

QString UserConfigRoot() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or unset variable falls back to ~/.config.
    if (!xdg.isEmpty()) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QString ProductFolder() {
    return UserConfigRoot() + QStringLiteral("/Pendrake");
}

QString ConfigIniPath() {
    return ProductFolder() + QStringLiteral("/config.ini");
}

QString DocumentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

void ForceFolder(const QString& path) {
    if (QDir(path).exists()) {
        return;
    }
    // mkpath also creates missing parents; a false answer becomes an error naming the path.
    if (!QDir().mkpath(path)) {
        throw EInOutError(QStringLiteral("Cannot create \"") + path + QLatin1Char('"'));
    }
}
