#pragma once
// Passwords kept off the command line, where every local user can read them in the process list:
// mysql_password_file= / oracle_password_file= name a file only its owner may read, and
// PENDRAKE_MYSQL_PASSWORD / PENDRAKE_ORACLE_PASSWORD hold one in the environment.

#include <QString>
#include <utility>
#include <vector>

class TCmdLineProcessor;

// The password parameters (name, value) to set for the ones not given or given empty: from the file
// parameter, else from the environment. Raises Exception when both a password and its file are given, or the
// file is unreadable, empty, or readable by others.
std::vector<std::pair<QString, QString>> PasswordParamsFromElsewhere(const TCmdLineProcessor& processor);

// The first line of a password file, without its line end.
QString ReadPasswordFile(const QString& path);
