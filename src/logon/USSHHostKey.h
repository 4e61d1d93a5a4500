#pragma once
// The host-key check of a freshly connected session: a known key passes, an unknown one is stored
// only when the confirmation callback accepts it, a changed one is always refused.

#include "logon/USSHConnection.h"

#include <libssh/libssh.h>

// Raises Exception naming the server and the key's fingerprint when the key is not accepted.
void CheckSSHHostKey(ssh_session session, const QString& host, int port, const QString& knownHostsFile,
                     const TSSHHostKeyConfirm& confirm);

// Size in bits of a public key (0 when the type is not known here).
int SSHKeyBits(ssh_key key);
// "SHA256:" + unpadded base64 of the key's SHA-256 hash, as ssh-keygen shows it.
QString SSHKeyFingerprint(ssh_key key);
