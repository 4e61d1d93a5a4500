/*
 * Reads keys of a session file's section and checks them, raising Exception with text that begins
 * with the file name and section. The password reader deciphers when asked, the port reader
 * enforces 1 to 65535 and the choice reader accepts only listed values.
 */
#include "logon/ULogonIniUtil.h"

#include "core/UCryptUtil.h"
#include "core/UException.h"
#include "core/UMyIniFile.h"

namespace {
QString Where(const TMyIniFile& ini, const QString& section) {
    return QStringLiteral("Session file \"%1\" [%2]: ").arg(ini.FileName(), section);
}
} // namespace

QString ReadIniPassword(const TMyIniFile& ini, const QString& section, const QString& passwordKey,
                        const QString& encryptedKey, bool encrypted) {
    const QString stored = ini.ReadString(section, passwordKey);
    // An empty value is returned even when marked enciphered; there is nothing to decipher.
    if (!encrypted || stored.isEmpty()) {
        return stored;
    }
    try {
        return DecryptPassword(stored);
    } catch (const Exception&) {
        throw Exception(Where(ini, section) + encryptedKey + QStringLiteral("=1 says ") + passwordKey +
                        QStringLiteral(" is enciphered, but its value is not enciphered text (hexadecimal "
                                       "digits). Store the enciphered password, or set ") +
                        encryptedKey + QStringLiteral("=0 when the value is the password itself."));
    }
}

QString ReadIniPort(const TMyIniFile& ini, const QString& section, const QString& key,
                    const QString& defaultText) {
    const QString text = ini.ReadString(section, key).trimmed();
    if (text.isEmpty()) {
        return defaultText;
    }
    bool ok = false;
    const int port = text.toInt(&ok);
    // "0", "70000" and "22a" all raise; the trimmed text is returned, not the number, and
    // defaultText is never checked.
    if (!ok || port < 1 || port > 65535) {
        throw Exception(Where(ini, section) + key + QLatin1Char('=') + text +
                        QStringLiteral(" is not valid; expected a port number from 1 to 65535."));
    }
    return text;
}

QString ReadIniChoice(const TMyIniFile& ini, const QString& section, const QString& key,
                      const QStringList& choices) {
    const QString text = ini.ReadString(section, key).trimmed();
    // A match returns the text as written in the file, not the list's spelling, so callers must
    // compare without regard to case.
    if (text.isEmpty() || choices.contains(text, Qt::CaseInsensitive)) {
        return text;
    }
    throw Exception(Where(ini, section) + key + QLatin1Char('=') + text +
                    QStringLiteral(" is not valid; expected ") + choices.join(QStringLiteral(", ")) +
                    QLatin1Char('.'));
}
