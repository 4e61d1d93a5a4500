#include "app/UUsage.h"

bool HasDisplay() {
    return !qEnvironmentVariable("DISPLAY").isEmpty() || !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

QString UsageText() {
    return QStringLiteral(
        "Usage: Pendrake name=value ...\n"
        "  session=FILE        run a saved conversion session (.uld, .ulq, .uls, .ula)\n"
        "  workspace=FILE      run every session listed in FILE, one path per line\n"
        "  source_sql=FILE     run an SQL script on the source (MySQL) database\n"
        "  dest_sql=FILE       run an SQL script on the destination (Oracle) database\n"
        "  sql=FILE            run an SQL script on the source, or the destination when there is none\n"
        "  logfile=FILE        append the run's log to FILE\n"
        "  mysql_server=, mysql_port=, mysql_username=, mysql_password=, mysql_database=\n"
        "  oracle_database=HOST:PORT:SID, oracle_username=, oracle_password=, oracle_mode=\n"
        "                      log on from parameters instead of the session's logon sections\n"
        "Exit status: 0 success, 1 a logon, file, script or item failed, 2 nothing runnable was asked.\n");
}

QString NoDisplayMessage() {
    return QStringLiteral("Pendrake: no display found (DISPLAY and WAYLAND_DISPLAY are unset), so the window "
                          "application cannot start.\nRun it from the command line instead:\n\n") +
           UsageText();
}

QString WindowModeUnavailableMessage() {
    return QStringLiteral("Pendrake: the window application is not part of this build yet.\n"
                          "Run it from the command line instead:\n\n") +
           UsageText();
}
