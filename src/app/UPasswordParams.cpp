/*
 * Fills in missing password parameters. For each of the two sources, PasswordParamsFromElsewhere
 * checks the plain parameter, then its file parameter, then the environment variable, and returns
 * the values to set instead of setting them. ReadPasswordFile opens the file, refuses it when
 * group or others may read it, and returns its first line.
 */
#include "app/UPasswordParams.h"

#include "app/UCmdLineProcessor.h"
#include "core/UException.h"

#include <QFile>
#include <sys/stat.h>

namespace {
struct TPasswordSource {
    const char* param;
    const char* fileParam;
    const char* environment;
};

// Each row ties a password parameter to its file parameter and environment variable; the returned
// pairs follow this order.
const TPasswordSource Sources[] = {
    {"mysql_password", "mysql_password_file", "PENDRAKE_MYSQL_PASSWORD"},
    {"oracle_password", "oracle_password_file", "PENDRAKE_ORACLE_PASSWORD"},
};

QString Quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}
} // namespace

QString ReadPasswordFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(QStringLiteral("Cannot open password file ") + Quoted(path) + QStringLiteral(": ") +
                          file.errorString());
    }
    // Checked on the open file, so the file read is the file checked.
    struct stat info {};
    // Any group-read or other-read bit fails, e.g. mode 0640 or 0604, while 0600 and 0400 pass; a
    // failing fstat raises the same error.
    if (fstat(file.handle(), &info) != 0 || (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        throw EInOutError(QStringLiteral("password file ") + Quoted(path) +
                          QStringLiteral(" can be read by other users; make it readable by its owner only "
                                         "(chmod 600 ") +
                          Quoted(path) + QLatin1Char(')'));
    }
    // Reads at most 64 KiB of the first line; trailing CR and LF bytes are chopped one at a time,
    // so a "\r\n" end is removed whole.
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.isEmpty()) {
        throw EInOutError(QStringLiteral("password file ") + Quoted(path) + QStringLiteral(" is empty"));
    }
    return QString::fromUtf8(line);
}

std::vector<std::pair<QString, QString>> PasswordParamsFromElsewhere(const TCmdLineProcessor& processor) {
    std::vector<std::pair<QString, QString>> params;
    for (const TPasswordSource& source : Sources) {
        const QString param = QString::fromLatin1(source.param);
        const QString fileParam = QString::fromLatin1(source.fileParam);
        const QString file = processor.ParamValue(fileParam);
        if (!processor.ParamValue(param).isEmpty()) {
            if (!file.isEmpty()) {
                throw Exception(QStringLiteral("give either ") + param + QStringLiteral(" or ") + fileParam +
                                QStringLiteral(", not both"));
            }
            continue;
        }
        // The file comes before the environment, and an environment variable that is set but empty
        // counts as unset.
        if (!file.isEmpty()) {
            params.emplace_back(param, ReadPasswordFile(file));
        } else if (const QString value = qEnvironmentVariable(source.environment); !value.isEmpty()) {
            params.emplace_back(param, value);
        }
    }
    return params;
}
