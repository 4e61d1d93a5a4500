#pragma once
// Password cipher for logons kept in the registry store, INI sections and session files:
// DES in ECB mode with a key derived from the configured pass phrase, stored as upper-case hex.

#include <QByteArray>
#include <QString>

QString EncryptPassword(const QString& plain);
QString DecryptPassword(const QString& stored);

// Exposed for tests: the 8-byte DES key derived from a pass phrase.
QByteArray PasswordKey(const QString& passPhrase);
QString EncryptPasswordWith(const QString& plain, const QString& passPhrase);
QString DecryptPasswordWith(const QString& stored, const QString& passPhrase);
