#pragma once
// Turns the connection's Server text into what the Oracle client is given: a TNS alias, an Easy
// Connect string or a full descriptor pass through unchanged; host:port:SID (the "Direct" form)
// becomes a connect descriptor naming the SID, with an Easy Connect form naming a service of the same
// name to try when the listener knows no such SID.

#include <QString>

struct TOracleConnectString {
    QString Primary;
    QString ServiceFallback; // empty unless Primary names a SID
};

// Raises EUniError for a host:port:SID text whose parts are not a host name, a port number and a
// plain name (so that nothing the user typed can change the descriptor's structure).
TOracleConnectString BuildOracleConnectString(const QString& server);
