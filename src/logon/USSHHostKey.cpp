/*
 * Checks the host key of a connected session against the logon's own known-hosts file and
 * describes keys for messages and the confirmation prompt. CheckSSHHostKey fetches the server's
 * key and builds a TSSHHostKeyInfo with DescribeKey. It then lets libssh's known-hosts verdict
 * choose among three outcomes: the key passes, the key is refused with an exception, or
 * AcceptUnknownKey asks the caller's callback and stores the key when the callback agrees. Key
 * sizes come from the type for curve keys and from the public blob's numbers for RSA and DSA.
 */
#include "logon/USSHHostKey.h"

#include "core/UException.h"
#include "logon/USSHSession.h"

#include <QByteArray>
#include <bit>

namespace {
// Deleter for TKeyPtr, so the server key fetched in CheckSSHHostKey is freed on every exit, thrown
// ones included.
struct TKeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using TKeyPtr = std::unique_ptr<ssh_key_struct, TKeyFree>;

// Reads one SSH wire-format string (uint32 length, bytes) from blob at offset.
bool ReadWireString(const QByteArray& blob, qsizetype& offset, QByteArray& out) {
    // Fewer than four bytes left for the big-endian length prefix means a truncated blob;
    // BitsOfBlobNumber then reports 0 bits.
    if (offset + 4 > blob.size()) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData() + offset);
    const quint32 length = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    offset += 4;
    // Compared with the bytes left after the prefix rather than adding length to offset, so a huge
    // length cannot overflow; a prefix 00 00 00 07 needs seven more bytes.
    if (length > quint32(blob.size() - offset)) {
        return false;
    }
    out = blob.mid(offset, length);
    offset += length;
    return true;
}

// Counts the significant bits of a big-endian unsigned number, skipping leading zero bytes such as
// an mpint's sign byte: 257 bytes starting 00 C3 give 255 * 8 + bit_width(0xC3) = 2040 + 8 = 2048.
// An empty or all-zero number gives 0.
int BitsOfNumber(const QByteArray& number) {
    qsizetype first = 0;
    while (first < number.size() && number.at(first) == 0) {
        ++first;
    }
    if (first == number.size()) {
        return 0;
    }
    const auto top = static_cast<unsigned char>(number.at(first));
    return int(number.size() - first - 1) * 8 + std::bit_width(unsigned(top));
}

// Bits of the n-th number (1-based) after the type name in the key's public blob: the modulus of
// an RSA key is the second, the prime of a DSA key the first.
int BitsOfBlobNumber(ssh_key key, int index) {
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || base64 == nullptr) {
        return 0;
    }
    const QByteArray blob = QByteArray::fromBase64(QByteArray(base64));
    ssh_string_free_char(base64);
    qsizetype offset = 0;
    QByteArray field;
    // Reads index + 1 strings because the first is the type name; for RSA, index 2 skips the name
    // and the exponent and leaves the modulus in field.
    for (int i = 0; i <= index; ++i) {
        if (!ReadWireString(blob, offset, field)) {
            return 0;
        }
    }
    return BitsOfNumber(field);
}

// The bare host on port 22, otherwise the bracketed known-hosts form with the port, so host h on
// 2222 gives [h]:2222.
QString KnownHostsName(const QString& host, int port) {
    if (port == 22) {
        return host;
    }
    return QLatin1Char('[') + host + QStringLiteral("]:") + QString::number(port);
}

TSSHHostKeyInfo DescribeKey(ssh_key key, const QString& host, int port, const QString& knownHostsFile) {
    TSSHHostKeyInfo info;
    info.Host = host;
    info.Port = port;
    info.KeyName = KnownHostsName(host, port);
    info.KeyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    info.Fingerprint = SSHKeyFingerprint(key);
    info.Bits = SSHKeyBits(key);
    info.KnownHostsFile = knownHostsFile;
    return info;
}

QString ServerAndKey(const TSSHHostKeyInfo& info) {
    return SSHServerName(info.Host, info.Port) + QStringLiteral(" (host key ") + info.KeyType +
           QStringLiteral(", fingerprint ") + info.Fingerprint + QLatin1Char(')');
}

[[noreturn]] void RefuseUnknownKey(const TSSHHostKeyInfo& info) {
    throw Exception(QStringLiteral("The authenticity of SSH server ") + ServerAndKey(info) +
                    QStringLiteral(" can not be verified: its key is not in \"") + info.KnownHostsFile +
                    QStringLiteral("\". Confirm it once in the logon window, or add it to that file "
                                   "after checking the fingerprint with the server's administrator."));
}

[[noreturn]] void RefuseChangedKey(const TSSHHostKeyInfo& info) {
    throw Exception(QStringLiteral("The host key of SSH server ") + ServerAndKey(info) +
                    QStringLiteral(" does not match the key stored for it in \"") + info.KnownHostsFile +
                    QStringLiteral("\". Someone may be intercepting the connection; it was refused. If "
                                   "the server's key was changed on purpose, remove its old entry from "
                                   "that file."));
}

void AcceptUnknownKey(ssh_session session, const TSSHHostKeyInfo& info, const TSSHHostKeyConfirm& confirm) {
    // Without a callback nobody can accept the key, so it is refused as unknown.
    if (!confirm) {
        RefuseUnknownKey(info);
    }
    if (!confirm(info, HostKeyConfirmText(info))) {
        throw Exception(QStringLiteral("The host key of SSH server ") + ServerAndKey(info) +
                        QStringLiteral(" was not accepted."));
    }
    // Reached only after consent; libssh writes the session's current server key to the
    // known-hosts file set for the session, so the next logon passes.
    if (ssh_session_update_known_hosts(session) != SSH_OK) {
        throw Exception(QStringLiteral("Can not store the host key of SSH server ") +
                        SSHServerName(info.Host, info.Port) + QStringLiteral(" in \"") + info.KnownHostsFile +
                        QStringLiteral("\": ") + QString::fromUtf8(ssh_get_error(session)));
    }
}
} // namespace

QString HostKeyConfirmText(const TSSHHostKeyInfo& info) {
    return QStringLiteral("The authenticity of server can not be verified.\r\n"
                          "Fingerprint for the key received from server: ") +
           info.Fingerprint + QStringLiteral(".\r\nKey length: ") + QString::number(info.Bits) +
           QStringLiteral(" bits.\r\nAre you sure you want to continue connecting?");
}

int SSHKeyBits(ssh_key key) {
    // Curve keys have a fixed size for their type. RSA and DSA sizes are read from the public
    // blob. An unreadable blob or an unlisted type gives 0.
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_SK_ED25519:
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_SK_ECDSA:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    case SSH_KEYTYPE_RSA:
        return BitsOfBlobNumber(key, 2);
    case SSH_KEYTYPE_DSS:
        return BitsOfBlobNumber(key, 1);
    default:
        return 0;
    }
}

QString SSHKeyFingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    // When hashing fails, the fingerprint is empty and the prompt and messages show none.
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) {
        return {};
    }
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    const QString result = QString::fromLatin1(text);
    ssh_string_free_char(text);
    return result;
}

void CheckSSHHostKey(ssh_session session, const QString& host, int port, const QString& knownHostsFile,
                     const TSSHHostKeyConfirm& confirm) {
    ssh_key rawKey = nullptr;
    if (ssh_get_server_publickey(session, &rawKey) != SSH_OK) {
        throw Exception(QStringLiteral("SSH server ") + SSHServerName(host, port) +
                        QStringLiteral(" sent no host key: ") + QString::fromUtf8(ssh_get_error(session)));
    }
    // Owned from here so the key is freed whichever branch below throws.
    const TKeyPtr key(rawKey);
    // Described before the verdict so every refusal and the prompt can name the key type and
    // fingerprint.
    const TSSHHostKeyInfo info = DescribeKey(key.get(), host, port, knownHostsFile);
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    // OTHER means a key of another type is stored for this server; it is treated like a changed
    // key. RefuseChangedKey never returns, so control does not fall into the next cases.
    case SSH_KNOWN_HOSTS_OTHER:
        RefuseChangedKey(info);
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    // NOT_FOUND (no known-hosts file yet) and UNKNOWN (no entry for this server) both go to
    // confirmation.
    case SSH_KNOWN_HOSTS_UNKNOWN:
        AcceptUnknownKey(session, info, confirm);
        return;
    // Any other verdict, such as a failure to read the file, stops the logon.
    default:
        throw Exception(QStringLiteral("Can not check the host key of SSH server ") + ServerAndKey(info) +
                        QStringLiteral(" against \"") + knownHostsFile + QStringLiteral("\": ") +
                        QString::fromUtf8(ssh_get_error(session)));
    }
}
