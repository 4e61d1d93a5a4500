/*
 * Implements the storage of the base logon option. Registry entries are sub-keys under the
 * subclass's GetRegistryKey, and session and batch files are INI sections. The public Load and
 * Save methods find the key or open the file and then call the virtual Read and Write values
 * hooks, which subclasses extend. Every save marks the password as enciphered, while loading
 * honours the flag that was stored.
 */
#include "logon/ULogonOption.h"

#include "core/UCryptUtil.h"
#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/URegistryUtil.h"
#include "core/UStringList.h"
#include "logon/ULogonIniUtil.h"

#include <QFileInfo>

namespace {
const QString NewSlash = QStringLiteral("//");
const QString OldSlash = QStringLiteral("_$slash$_");
} // namespace

void TLogonOption::LoadFromRegistry(const QString& entryName) {
    // Loading looks for the older key form as well; saving always uses the "//" form.
    ReadRegistryValues(GetEntryRegistryKey(entryName));
}

void TLogonOption::SaveToRegistry(const QString& entryName) const {
    WriteRegistryValues(GetRegistryKey() + QLatin1Char('\\') + EntryNameToKeyName(entryName));
}

void TLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    // The absolute path lets the file be found whatever the current folder is.
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    // A file that exists but cannot be read must not turn into a logon with empty settings.
    if (!ini.LoadError().isEmpty()) {
        throw EInOutError(ini.LoadError());
    }
    ReadIniValues(ini, section);
}

void TLogonOption::SaveToIni(const QString& fileName, const QString& section) const {
    TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    // The writes of every override fall between BeginUpdate and EndUpdate.
    ini.BeginUpdate();
    WriteIniValues(ini, section);
    ini.EndUpdate();
}

QStringList TLogonOption::GetRegistryEntryNames() const {
    QStringList names;
    for (const QString& key : RegSubKeys(GetRegistryKey())) {
        // LastTime is a sub-key that is not a remembered logon, so it is left out of the list.
        if (key.compare(QLatin1String("LastTime"), Qt::CaseInsensitive) != 0) {
            names.append(KeyNameToEntryName(key));
        }
    }
    return names;
}

QString TLogonOption::GetEntryRegistryKey(const QString& entryName) const {
    const QString listKey = GetRegistryKey() + QLatin1Char('\\');
    const QString key = listKey + EntryNameToKeyName(entryName);
    // Example: for "srv\inst" this tries "srv//inst", then "srv_$slash$_inst", and falls back to
    // the new form when neither exists. A name without "\" needs no lookup.
    if (RegKeyExists(key) || !entryName.contains(QLatin1Char('\\'))) {
        return key;
    }
    // Entries written before "//" was used.
    const QString oldKey = listKey + QString(entryName).replace(QLatin1Char('\\'), OldSlash);
    return RegKeyExists(oldKey) ? oldKey : key;
}

QString TLogonOption::GetLastServer(const QString& role) const {
    return ReadRegText(GetRegistryKey(), QStringLiteral("Last") + role + QStringLiteral("Server"));
}

void TLogonOption::SetLastServer(const QString& role, const QString& entryName) const {
    WriteRegString(GetRegistryKey(), QStringLiteral("Last") + role + QStringLiteral("Server"), entryName);
}

QString TLogonOption::EntryNameToKeyName(const QString& entryName) {
    return QString(entryName).replace(QLatin1Char('\\'), NewSlash);
}

QString TLogonOption::KeyNameToEntryName(const QString& keyName) {
    // Both stored forms map back to "\", so old and new entries list alike.
    return QString(keyName).replace(NewSlash, QStringLiteral("\\")).replace(OldSlash, QStringLiteral("\\"));
}

void TLogonOption::ReadRegistryValues(const QString& key) {
    SavePassword = ReadRegBool(key, QStringLiteral("Save Password"));
    PasswordEncrypted = ReadRegBool(key, QStringLiteral("PasswordEncrypted"));
    // The flag is read first because it decides whether the stored text is deciphered.
    Password = PlainPassword(ReadRegText(key, QStringLiteral("Password")), PasswordEncrypted);
}

void TLogonOption::WriteRegistryValues(const QString& key) const {
    WriteRegBool(key, QStringLiteral("Save Password"), SavePassword);
    // True is always right, since StoredPassword enciphers any non-empty text and otherwise stores
    // nothing.
    WriteRegBool(key, QStringLiteral("PasswordEncrypted"), true);
    // Without SavePassword an empty password is stored, replacing any saved one.
    WriteRegString(key, QStringLiteral("Password"), StoredPassword(Password, SavePassword));
}

void TLogonOption::ReadIniValues(const TMyIniFile& ini, const QString& section) {
    SavePassword = ini.ReadBool(section, QStringLiteral("SavePassword"), false);
    // Defaults to false, so a password typed plainly into a file with no flag is taken as it is.
    PasswordEncrypted = ini.ReadBool(section, QStringLiteral("PasswordEncrypted"), false);
    Password = ReadIniPassword(ini, section, QStringLiteral("Password"), QStringLiteral("PasswordEncrypted"),
                               PasswordEncrypted);
}

void TLogonOption::WriteIniValues(TMyIniFile& ini, const QString& section) const {
    // Session and batch files need the password to run unattended, so it is kept whatever
    // SavePassword says (enciphered).
    ini.WriteBool(section, QStringLiteral("SavePassword"), SavePassword);
    ini.WriteBool(section, QStringLiteral("PasswordEncrypted"), true);
    ini.WriteString(section, QStringLiteral("Password"), StoredPassword(Password, true));
}

bool TLogonOption::ReadRegBool(const QString& key, const QString& name) {
    // Any non-zero integer reads as true.
    return ReadRegInteger(key, name, 0) != 0;
}

void TLogonOption::WriteRegBool(const QString& key, const QString& name, bool value) {
    WriteRegInteger(key, name, value ? 1 : 0);
}

QString TLogonOption::ReadRegText(const QString& key, const QString& name) {
    // Checked first: reading a missing value would create it.
    return RegValueExists(key, name) ? ReadRegString(key, name) : QString();
}

QString TLogonOption::StoredPassword(const QString& plain, bool keep) {
    // An empty password stays empty, so it never depends on how the cipher treats empty text.
    return keep && !plain.isEmpty() ? EncryptPassword(plain) : QString();
}

QString TLogonOption::PlainPassword(const QString& stored, bool encrypted) {
    return encrypted && !stored.isEmpty() ? DecryptPassword(stored) : stored;
}

QString TLogonOption::ParamValue(const TStringList& params, const QString& specific, const QString& generic) {
    const QString value = params.Values(specific).trimmed();
    // A specific value of only blanks counts as empty, so the generic parameter is used.
    return value.isEmpty() ? params.Values(generic).trimmed() : value;
}

QString TLogonOption::ParamText(const QString& name, const QString& value) {
    // Example: name User and value x give ` User="x"`, with the leading blank for joining.
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
}
