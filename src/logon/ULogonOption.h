#pragma once
// Base of every logon option: the password with its storage flags, and the four places an option
// is kept (registry list of recent logons, INI sections of session and batch files, command-line
// parameters). Passwords are plain in memory and enciphered wherever they are stored.

#include "core/UObject.h"

#include <QStringList>

class TMyIniFile;
class TStringList;

class TLogonOption : public TObject {
    PD_CLASS(TLogonOption)
public:
    QString Password;
    bool SavePassword = false;
    bool PasswordEncrypted = false; // as read from the store
    QString ErrorMessage;           // set by a failing Validate

    virtual QString GetRegistryKey() const = 0;
    // The first failing check sets ErrorMessage and answers false.
    virtual bool Validate() = 0;
    virtual void LoadFromRegistry(const QString& entryName);
    virtual void SaveToRegistry(const QString& entryName) const;
    virtual void LoadFromIni(const QString& fileName, const QString& section);
    virtual void SaveToIni(const QString& fileName, const QString& section) const;
    virtual QString GetLogonTypeName() const = 0;
    virtual void LoadFromParams(const TStringList& params) = 0;
    // The command-line form: ` name="value"` per parameter. Holds the password in clear: callers
    // that show it mask it.
    virtual QString GetParamsText() const = 0;
    virtual QString GetDescription() const { return {}; }

    // Remembered logons: one registry sub-key per entry under GetRegistryKey().
    QStringList GetRegistryEntryNames() const;
    QString GetEntryRegistryKey(const QString& entryName) const;
    // Value "Last" + role + "Server" of the list key: the entry last used in that role.
    QString GetLastServer(const QString& role) const;
    void SetLastServer(const QString& role, const QString& entryName) const;

    // Sub-key names cannot hold "\": it is stored as "//" ("_$slash$_" in older entries).
    static QString EntryNameToKeyName(const QString& entryName);
    static QString KeyNameToEntryName(const QString& keyName);

protected:
    // Each class reads and writes its own values after those of its base, in layout order.
    virtual void ReadRegistryValues(const QString& key);
    virtual void WriteRegistryValues(const QString& key) const;
    virtual void ReadIniValues(const TMyIniFile& ini, const QString& section);
    virtual void WriteIniValues(TMyIniFile& ini, const QString& section) const;

    // Helpers shared by the concrete options.
    static bool ReadRegBool(const QString& key, const QString& name); // missing: false
    static void WriteRegBool(const QString& key, const QString& name, bool value);
    static QString ReadRegText(const QString& key, const QString& name); // missing: empty
    // Stored form of a password: enciphered when non-empty and wanted, else empty.
    static QString StoredPassword(const QString& plain, bool keep);
    // Plain form of a stored password.
    static QString PlainPassword(const QString& stored, bool encrypted);
    // Trimmed value of the specific parameter, or of the generic one when that is empty.
    static QString ParamValue(const TStringList& params, const QString& specific, const QString& generic);
    static QString ParamText(const QString& name, const QString& value);
};
