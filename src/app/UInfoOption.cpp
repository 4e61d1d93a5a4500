/*
 * Answers the options that only print: AnswerInfoOption scans the arguments in order and prints
 * either the usage text or VersionText, which joins the build version, the MariaDB client
 * library's own version string and, when the Oracle client loads, its version and library path.
 */
#include "app/UInfoOption.h"

#include "app/UUsage.h"
#include "core/UException.h"
#include "dac/oracle/UOciLibrary.h"

#include <cstdio>
#include <cstring>
#include <mysql.h>

QString ProductVersion() {
    return QStringLiteral(PENDRAKE_VERSION);
}

QString VersionText() {
    QString text = QStringLiteral("Pendrake " PENDRAKE_VERSION "\nMariaDB client library: ") +
                   QString::fromUtf8(mysql_get_client_info()) + QStringLiteral("\nOracle client: ");
    try {
        const TOciApi& oci = TOciLibrary::Load();
        text += QStringLiteral("%1.%2 (%3)").arg(oci.ClientMajor).arg(oci.ClientMinor).arg(oci.LibraryPath);
    } catch (const std::exception&) {
        // Only the Oracle logons need it; where it is looked for is in the usage and the README.
        text += QStringLiteral("not found");
    }
    return text + QLatin1Char('\n');
}

int AnswerInfoOption(int argc, char* argv[]) {
    // The first matching argument wins, so "--version --help" prints only the version; every other
    // argument is ignored here.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(UsageText().toUtf8().constData(), stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fputs(VersionText().toUtf8().constData(), stdout);
            return 0;
        }
    }
    return -1;
}
