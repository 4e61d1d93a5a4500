#pragma once
// Per-user folders: $XDG_CONFIG_HOME (default ~/.config) takes the roaming application-data role,
// the XDG documents folder the personal documents role.

#include <QString>

QString UserConfigRoot();  // $XDG_CONFIG_HOME or ~/.config
QString ProductFolder();   // UserConfigRoot()/Pendrake (config.ini, known_hosts, dumps)
QString ConfigIniPath();   // ProductFolder()/config.ini
QString DocumentsFolder(); // XDG documents folder
// Creates the folder (and parents) when missing; raises EInOutError "Cannot create \"<path>\"".
void ForceFolder(const QString& path);
