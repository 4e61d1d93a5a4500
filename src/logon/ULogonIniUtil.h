#pragma once
// Checked reading of the logon keys of an INI section of a session file: a value that cannot
// be used stops the logon with the file, section and key named, instead of a puzzling later failure.

#include <QString>
#include <QStringList>

class TMyIniFile;

// The password of the section, deciphered when encrypted says so. Enciphered text that is not
// hexadecimal raises an error naming passwordKey and encryptedKey; the value itself is never shown.
QString ReadIniPassword(const TMyIniFile& ini, const QString& section, const QString& passwordKey,
                        const QString& encryptedKey, bool encrypted);

// A value from a fixed list, compared without regard to case: a missing or empty key gives the empty
// text; anything else not in the list raises an error naming the key, the value and the list.
QString ReadIniChoice(const TMyIniFile& ini, const QString& section, const QString& key,
                      const QStringList& choices);

// A port: a missing or empty key gives defaultText; any other value must be a number from 1 to 65535.
QString ReadIniPort(const TMyIniFile& ini, const QString& section, const QString& key,
                    const QString& defaultText);
