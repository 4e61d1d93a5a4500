#pragma once
// The benchmark programs reach the private server named by the PENDRAKE_MYSQL_* variables.

#include "dac/UUniConnection.h"

#include <QtGlobal>

inline void ConnectFromEnvironment(TUniConnection& connection) {
    connection.ProviderName = QStringLiteral("MySQL");
    connection.Server = qEnvironmentVariable("PENDRAKE_MYSQL_HOST");
    connection.Port = qEnvironmentVariableIntValue("PENDRAKE_MYSQL_PORT");
    connection.Username = qEnvironmentVariable("PENDRAKE_MYSQL_USER");
    connection.Password = qEnvironmentVariable("PENDRAKE_MYSQL_PASSWORD");
    connection.Database = qEnvironmentVariable("PENDRAKE_MYSQL_DATABASE");
    connection.Connect();
}
