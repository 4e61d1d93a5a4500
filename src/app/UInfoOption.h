#pragma once
// The options that only print something: --help / -h and --version. They need neither a display nor
// a database, so they are answered before anything else starts.

#include <QString>

// Name, version, and the versions of the MariaDB client library and, when one loads, the Oracle client.
QString VersionText();
// The program's own version number alone, e.g. "1.0.0".
QString ProductVersion();
// Prints the answer to the first --help, -h or --version among the arguments and returns the exit
// code (0); returns -1 when none is asked for.
int AnswerInfoOption(int argc, char* argv[]);
