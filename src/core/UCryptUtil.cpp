/*
 * Turns passwords into hex text and back using nettle's DES. The pass phrase becomes an 8-byte key
 * through PasswordKey, the padded text is ciphered in whole 8-byte blocks, and the result is
 * written as upper-case hex. The functions ending in With take the phrase explicitly;
 * EncryptPassword and DecryptPassword read it from TConfigIni on every call.
 */
#include "core/UCryptUtil.h"

#include "core/UConfigIni.h"
#include "core/UException.h"

#include <QCryptographicHash>
#include <nettle/des.h>

namespace {
constexpr int BlockSize = 8;

des_ctx MakeContext(const QString& passPhrase) {
    const QByteArray key = PasswordKey(passPhrase);
    des_ctx ctx;
    // Weak keys are still usable here; the key is fixed by configuration, not chosen per message.
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    return ctx;
}

int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}
} // namespace

QByteArray PasswordKey(const QString& passPhrase) {
    // Digest over the first L bytes of the UTF-16LE form, L being the length in characters.
    QByteArray utf16(reinterpret_cast<const char*>(passPhrase.utf16()), passPhrase.size() * 2);
    const QByteArray digest =
        QCryptographicHash::hash(utf16.left(passPhrase.size()), QCryptographicHash::Md5).toHex().toUpper();
    // The key is made of the first 8 characters of the upper-case hex digest, not raw digest
    // bytes.
    QByteArray key = digest.left(BlockSize);
    key.append(BlockSize - key.size(), '\0');
    return key;
}

QString EncryptPasswordWith(const QString& plain, const QString& passPhrase) {
    if (plain.isEmpty()) {
        return {};
    }
    // Decryption strips trailing zero bytes, so a password ending in a NUL could not come back
    // intact; it is refused here instead.
    if (plain.back().unicode() == 0) {
        throw Exception(QStringLiteral("Error: the last char is NULL char."));
    }
    QByteArray block;
    block.reserve(plain.size() + BlockSize);
    // Each character contributes only its low byte.
    for (QChar c : plain) {
        block.append(static_cast<char>(c.unicode() & 0xFF));
    }
    // Zero-pads to a whole block: a 5-character password becomes 8 bytes and 16 hex digits, and a
    // 9-character one becomes 16 bytes and 32 digits.
    while (block.size() % BlockSize != 0) {
        block.append('\0');
    }
    des_ctx ctx = MakeContext(passPhrase);
    QByteArray cipher(block.size(), '\0');
    des_encrypt(&ctx, block.size(), reinterpret_cast<uint8_t*>(cipher.data()),
                reinterpret_cast<const uint8_t*>(block.constData()));
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptPasswordWith(const QString& stored, const QString& passPhrase) {
    QByteArray bytes;
    bytes.reserve(stored.size() / 2);
    // Reads pairs of digits in either case. An odd last digit is checked below but contributes no
    // byte.
    for (int i = 0; i + 1 < stored.size(); i += 2) {
        const int hi = HexDigit(stored.at(i));
        const int lo = HexDigit(stored.at(i + 1));
        if (hi < 0 || lo < 0) {
            throw Exception(QStringLiteral("Error: not a Hex String"));
        }
        bytes.append(static_cast<char>(hi * 16 + lo));
    }
    if (stored.size() % 2 == 1 && HexDigit(stored.back()) < 0) {
        throw Exception(QStringLiteral("Error: not a Hex String"));
    }
    // Only whole 8-byte blocks are deciphered; a shorter remainder is dropped, and input of fewer
    // than 8 bytes yields an empty password.
    bytes.truncate(bytes.size() - bytes.size() % BlockSize);
    if (bytes.isEmpty()) {
        return {};
    }
    des_ctx ctx = MakeContext(passPhrase);
    QByteArray plain(bytes.size(), '\0');
    des_decrypt(&ctx, bytes.size(), reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(bytes.constData()));
    // Removes the zero padding added on encryption.
    while (!plain.isEmpty() && plain.back() == '\0') {
        plain.chop(1);
    }
    return QString::fromLatin1(plain);
}

QString EncryptPassword(const QString& plain) {
    return EncryptPasswordWith(plain, TConfigIni::PassPhrase());
}

QString DecryptPassword(const QString& stored) {
    return DecryptPasswordWith(stored, TConfigIni::PassPhrase());
}
