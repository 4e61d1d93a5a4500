#pragma once
// The per-user registry store: $XDG_CONFIG_HOME/Corvalen/registry.ini, one section per key path
// (backslashes as in "Software\Corvalen\Pendrake"), values tagged with their type. Written
// atomically with mode 0600 since it holds enciphered passwords.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString RegistryStorePath();

void WriteRegString(const QString& keyPath, const QString& valueName, const QString& text);
// Missing value: an empty value of that name is written and "" returned.
QString ReadRegString(const QString& keyPath, const QString& valueName);
QByteArray ReadRegBinary(const QString& keyPath, const QString& valueName);
void WriteRegBinary(const QString& keyPath, const QString& valueName, const QByteArray& bytes);
void WriteRegInteger(const QString& keyPath, const QString& valueName, int value);
int ReadRegInteger(const QString& keyPath, const QString& valueName, int defaultValue);
bool RegValueExists(const QString& keyPath, const QString& valueName);
bool RegKeyExists(const QString& keyPath);
// Names of the direct sub-keys of a key, in store order.
QStringList RegSubKeys(const QString& keyPath);
QStringList RegValueNames(const QString& keyPath);
void DeleteRegKey(const QString& keyPath); // with its sub-keys
void DeleteRegValue(const QString& keyPath, const QString& valueName);
