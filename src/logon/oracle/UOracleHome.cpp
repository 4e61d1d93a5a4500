/*
 * Resolves the Oracle client home and TNS_ADMIN folder anew on each call, with nothing cached.
 * Environment variables take precedence over any folder worked out from the client library.
 * GetTnsAdmin falls back to GetOracleHome, and GetValue routes the two names to these methods,
 * ignoring case.
 */
#include "logon/oracle/UOracleHome.h"

#include "dac/oracle/UOciLibrary.h"

#include <QDir>
#include <QFileInfo>

QString TOracleHome::GetOracleHome() {
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    if (!home.isEmpty()) {
        return home;
    }
    const QString library = TOciLibrary::FindClientLibrary();
    if (library.isEmpty()) {
        return QString();
    }
    // Example: a library in /opt/ora/lib gives /opt/ora when /opt/ora/network exists; an Instant
    // Client folder has no sibling network folder and is returned as it is.
    QDir folder = QFileInfo(library).absoluteDir();
    if (folder.dirName() == QLatin1String("lib") && QFileInfo(folder.filePath("../network")).isDir()) {
        folder.cdUp();
    }
    return folder.path();
}

QString TOracleHome::GetTnsAdmin() {
    const QString tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
    if (!tnsAdmin.isEmpty()) {
        return tnsAdmin;
    }
    const QString home = GetOracleHome();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral("network/admin"));
}

QString TOracleHome::GetValue(const QString& name) {
    // The name is matched without regard to case, so "oracle_home" is accepted too.
    if (name.compare(QLatin1String("ORACLE_HOME"), Qt::CaseInsensitive) == 0) {
        return GetOracleHome();
    }
    if (name.compare(QLatin1String("TNS_ADMIN"), Qt::CaseInsensitive) == 0) {
        return GetTnsAdmin();
    }
    return QString();
}
