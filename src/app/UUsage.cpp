/*
 * Holds the usage entries once, as static sections of term and text pairs, and renders them two
 * ways: UsageText as aligned plain text for the console and ManPageText as man(7) markup with
 * every string escaped by Roff. The two messages for a missing or unavailable window append the
 * same usage text, and HasDisplay only checks whether either display variable is non-empty.
 */
#include "app/UUsage.h"

#include <QStringList>

namespace {
struct TUsageEntry {
    const char* term;
    const char* text;
};

// entries points into one of the static arrays below and count is its length, taken with
// std::size, so adding an entry needs no other change.
struct TUsageSection {
    const char* title;
    const TUsageEntry* entries;
    int count;
};

// Each synopsis line becomes its own line in both outputs; the usage text indents the second line
// under "Usage: ".
const char* const Synopsis = "Pendrake name=value ...\nPendrake --help | -h | --version";
const char* const Summary =
    "Copies table data from a MySQL or MariaDB server into an Oracle server. With parameters it runs "
    "saved conversion sessions unattended; without parameters it starts the desktop application.";

const TUsageEntry Parameters[] = {
    {"session=FILE", "run a saved conversion session (.uld, .ulq, .uls, .ula)"},
    {"workspace=FILE", "run every session listed in FILE, one path per line"},
    {"source_sql=FILE", "run an SQL script on the source (MySQL) database"},
    {"dest_sql=FILE", "run an SQL script on the destination (Oracle) database"},
    {"sql=FILE", "run an SQL script on the source, or the destination when there is none"},
    {"logfile=FILE", "append the run's log to FILE"},
    {"report=FILE.json, report=log",
     "write a JSON account of the run (items, rows, errors, exit status) to FILE, or beside the log file"},
    {"parallel=N", "convert the tables of a many-tables session and the sessions of a workspace on N "
                   "workers at once, 1 to 64 (default: Parallel in config.ini, else 1)"},
    {"mysql_server=, mysql_port=, mysql_username=, mysql_password=, mysql_database=",
     "log on to MySQL from parameters instead of the session's SourceDB section"},
    {"oracle_database=HOST:PORT:SID, oracle_username=, oracle_password=, oracle_mode=",
     "log on to Oracle from parameters instead of the session's TargetDB section"},
    {"mysql_password_file=FILE, oracle_password_file=FILE",
     "read the password from the first line of FILE, which only its owner may read (chmod 600)"},
    {"--help, -h", "print this usage and exit"},
    {"--version", "print the version and those of the MariaDB and Oracle client libraries, and exit"},
};

const TUsageEntry ExitStatus[] = {
    {"0", "everything asked for succeeded"},
    {"1", "a logon, file, script or item failed, or an item was converted only partly"},
    {"2", "nothing runnable was asked, or the window cannot start"},
};

const TUsageEntry Environment[] = {
    {"PENDRAKE_MYSQL_PASSWORD",
     "MySQL password when neither mysql_password nor mysql_password_file is given"},
    {"PENDRAKE_ORACLE_PASSWORD",
     "Oracle password when neither oracle_password nor oracle_password_file is given"},
    {"LD_LIBRARY_PATH, ORACLE_HOME", "where the Oracle client library (libclntsh.so) is looked for"},
    {"TNS_ADMIN", "folder of tnsnames.ora"},
    {"XDG_CONFIG_HOME", "replaces ~/.config"},
    {"DISPLAY, WAYLAND_DISPLAY", "the display of the desktop application"},
};

const TUsageEntry Files[] = {
    {"~/.config/Pendrake/config.ini", "settings"},
    {"~/.config/Pendrake/known_hosts", "SSH host keys of tunnels"},
    {"~/.config/Pendrake/exception.log", "errors of the desktop application"},
    {"~/.config/Corvalen/registry.ini", "remembered logons and recent-file lists"},
};

// This order is the order of the sections in both the usage text and the manual page.
const TUsageSection Sections[] = {
    {"Parameters", Parameters, int(std::size(Parameters))},
    {"Exit status", ExitStatus, int(std::size(ExitStatus))},
    {"Environment", Environment, int(std::size(Environment))},
    {"Files", Files, int(std::size(Files))},
};

// Column where entry texts start in the usage text, counting the two-space indent of the term.
constexpr qsizetype TermWidth = 20;

// man(7) text: a leading dot or quote would start a request, a backslash an escape, '-' a hyphen.
QString Roff(const char* text) {
    QString out = QString::fromUtf8(text);
    // The backslash is escaped first; done later, it would also turn the backslashes just added
    // for '-' and '~' into \e.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    out.replace(QLatin1Char('~'), QStringLiteral("\\(ti"));
    // The zero-width \& in front keeps a leading dot or quote from being read as a request.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) {
        out.prepend(QStringLiteral("\\&"));
    }
    return out;
}
} // namespace

bool HasDisplay() {
    // A variable that is set but empty counts as unset, so DISPLAY= with no value reports no
    // display.
    return !qEnvironmentVariable("DISPLAY").isEmpty() || !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

QString UsageText() {
    QString text = QStringLiteral("Usage: ") +
                   QString::fromUtf8(Synopsis).replace(QLatin1Char('\n'), QStringLiteral("\n       ")) +
                   QLatin1Char('\n');
    for (const TUsageSection& section : Sections) {
        text += QLatin1Char('\n') + QString::fromUtf8(section.title) + QStringLiteral(":\n");
        for (int i = 0; i < section.count; ++i) {
            const QString term = QStringLiteral("  ") + QString::fromUtf8(section.entries[i].term);
            // Terms shorter than the column are padded to it; longer ones stand on their own line
            // and the text starts on the next, indented to the column. E.g. "  session=FILE" (14
            // characters) is padded to 20, while the mysql_server term breaks.
            text += term.size() < TermWidth
                        ? term.leftJustified(TermWidth)
                        : term + QStringLiteral("\n") + QString(TermWidth, QLatin1Char(' '));
            text += QString::fromUtf8(section.entries[i].text) + QLatin1Char('\n');
        }
    }
    return text;
}

QString ManPageText(const QString& version) {
    // The date field is left empty and the version goes in the footer's source field.
    QString page = QStringLiteral(".TH PENDRAKE 1 \"\" \"Pendrake %1\" \"User Commands\"\n").arg(version);
    page += QStringLiteral(".SH NAME\npendrake \\- copy table data from MySQL or MariaDB into Oracle\n");
    page += QStringLiteral(".SH SYNOPSIS\n");
    for (const QString& line : QString::fromUtf8(Synopsis).split(QLatin1Char('\n'))) {
        // The .br after each .B line keeps the synopsis lines apart instead of filling them into
        // one paragraph.
        page += QStringLiteral(".B ") + Roff(line.toUtf8().constData()) + QStringLiteral("\n.br\n");
    }
    page += QStringLiteral(".SH DESCRIPTION\n") + Roff(Summary) + QLatin1Char('\n');
    for (const TUsageSection& section : Sections) {
        // Section titles are upper-cased, e.g. "Exit status" becomes "EXIT STATUS"; each .TP puts
        // a term on a tagged line with its text indented below.
        page += QStringLiteral(".SH ") + QString::fromUtf8(section.title).toUpper() + QLatin1Char('\n');
        for (int i = 0; i < section.count; ++i) {
            page += QStringLiteral(".TP\n.B ") + Roff(section.entries[i].term) + QLatin1Char('\n') +
                    Roff(section.entries[i].text) + QLatin1Char('\n');
        }
    }
    return page;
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
