#pragma once
// The SSH part of a logon option: where and as whom the tunnel logs on. Kept in registry entries
// and INI sections beside the database fields; the password is plain in memory and enciphered
// whenever it is stored.

#include "core/UObject.h"

class TMyIniFile;
class TSSHConnection;

class TSSHConnectionOption : public TObject {
    PD_CLASS(TSSHConnectionOption)
public:
    static constexpr int DefaultSSHPort = 22;

    QString SSHHost;
    int SSHPort = DefaultSSHPort;
    QString SSHUserName;
    bool SSHSavePassword = false;
    QString SSHPassword;
    bool SSHPasswordEncrypted = false; // as read: whether the stored password was enciphered

    void Assign(const TSSHConnectionOption& other);

    // The SSH values of a registry entry (keyPath is the entry's key), in write order. The password
    // is kept only when SSHSavePassword is set.
    void SaveToRegistry(const QString& keyPath) const;
    void LoadFromRegistry(const QString& keyPath);
    // The SSH keys of a session or batch file section, in write order; the password is always kept.
    void SaveToIni(TMyIniFile& ini, const QString& section) const;
    void LoadFromIni(const TMyIniFile& ini, const QString& section);

    void LoadFromTunnel(const TSSHConnection& tunnel);
    void ApplyToTunnel(TSSHConnection& tunnel) const;
};
