#pragma once
// Database type names and the class names composed from them: every plug-in class is found by
// "U" + type + role + "." + "T" + type + role, so a new database needs no code outside its plug-in.

#include <QString>

// "MySQL", "mysql", "Mysql" -> "Mysql"; "PostgreSQL" -> "Postgres"; "SQL Server" -> "MsSql"; others
// unchanged.
QString NormalizeDBType(const QString& dbType);
// Type name -> provider name of the data-access layer ("Mysql" -> "MySQL").
QString DBTypeToProviderName(const QString& dbType);
// Short product words ("My", "Ora", ...) -> type names.
QString PrefixToDBType(const QString& prefix);
// "U" + T + suffix + ".T" + T + suffix with T = NormalizeDBType(dbType).
QString ComposeClassName(const QString& dbType, const QString& suffix);
// Qualified name of the provider component a logon keeps: P + "UniProvider.T" + P + "UniProvider".
QString UniProviderClassName(const QString& dbType);
