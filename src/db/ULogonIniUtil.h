#pragma once
// Checked reading of the logon keys of an INI section of a session file: a value that cannot
// be used stops the logon with the file, section and key named, instead of a puzzling later failure.

#include <QString>

class TMyIniFile;

// The password of the section, deciphered when encrypted says so. Enciphered text that is not
// hexadecimal raises an error naming passwordKey and encryptedKey; the value itself is never shown.
QString ReadIniPassword(const TMyIniFile& ini, const QString& section, const QString& passwordKey,
                        const QString& encryptedKey, bool encrypted);

// A port: a missing or empty key gives defaultText; any other value must be a number from 1 to 65535.
QString ReadIniPort(const TMyIniFile& ini, const QString& section, const QString& key,
                    const QString& defaultText);
