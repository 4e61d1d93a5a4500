#pragma once
// Settings of config.ini in the per-user product folder, read once at start and cached.

#include <QString>

class TConfigIni {
public:
    // (Re)reads config.ini; called at start-up and by tests after changing XDG_CONFIG_HOME.
    static void Reload();
    static QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {});
    static int ReadInteger(const QString& section, const QString& key, int defaultValue);

    // Pass phrase of the password cipher: section "Security", key "PassPhrase".
    static QString PassPhrase();
    static QString DefaultPassPhrase();
};
