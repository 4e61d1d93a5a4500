/*
 * Decides whether a Server text is the host:port:SID form and, if so, rebuilds it from validated
 * parts. Anything else passes through unchanged with an empty fallback. A valid triple yields a
 * descriptor naming the SID and an Easy Connect fallback naming a service of the same name.
 */
#include "dac/oracle/UOracleConnectString.h"

#include "dac/UUniError.h"

#include <QRegularExpression>

namespace {

bool IsPlainName(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_$#.-]+$"));
    return pattern.match(text).hasMatch();
}

bool IsHost(const QString& text) {
    // Accepts a plain host name or a bracketed IPv6 literal, so "[::1]" passes even though it
    // contains colons.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_.-]+|\\[[0-9A-Fa-f:.]+\\])$"));
    return pattern.match(text).hasMatch();
}

} // namespace

TOracleConnectString BuildOracleConnectString(const QString& server) {
    const QString text = server.trimmed();
    // Fewer than two colons, a descriptor, or Easy Connect with a service ("host:port/service[:server]").
    if (text.count(QLatin1Char(':')) < 2 || text.startsWith(QLatin1Char('(')) ||
        text.contains(QLatin1Char('/'))) {
        return {text, QString()};
    }
    // The last colon ends the port and the one before it ends the host. For "[::1]:1521:XE" the
    // host is "[::1]", the port is "1521" and the SID is "XE".
    const int sidColon = text.lastIndexOf(QLatin1Char(':'));
    const int portColon = text.lastIndexOf(QLatin1Char(':'), sidColon - 1);
    const QString host = text.left(portColon).trimmed();
    const QString portText = text.mid(portColon + 1, sidColon - portColon - 1).trimmed();
    const QString sid = text.mid(sidColon + 1).trimmed();
    bool portOk = false;
    // An empty or non-numeric port makes portOk false and raises the error below.
    const int port = portText.toInt(&portOk);
    if (!IsHost(host) || !portOk || port < 1 || port > 65535 || !IsPlainName(sid)) {
        throw EUniError(0, QStringLiteral("Invalid Oracle server address \"%1\": expected host:port:SID, for "
                                          "example dbhost:1521:ORCL")
                               .arg(text));
    }
    // Brackets are removed only inside the descriptor. For "[::1]:1521:XE" the HOST is "::1",
    // while the fallback keeps "[::1]:1521/XE".
    const QString address = QStringLiteral("(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))")
                                .arg(QString(host).remove('[').remove(']'))
                                .arg(port);
    TOracleConnectString result;
    result.Primary = QStringLiteral("(DESCRIPTION=%1(CONNECT_DATA=(SID=%2)))").arg(address, sid);
    result.ServiceFallback = QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(sid);
    return result;
}
