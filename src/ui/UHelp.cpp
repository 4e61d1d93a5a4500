/*
 * Finds help pages on disk and builds the web and mail addresses used by the Help menu, all opened
 * through the desktop's URL handler. ShowHelpTopic tries each help folder in order and opens the
 * first file that exists; otherwise it tells the user no page is installed.
 */
#include "ui/UHelp.h"

#include "app/UInfoOption.h"
#include "ui/UPrompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
const QString Homepage = QStringLiteral("https://www.corvalen.com/pendrake/");
const QString SupportAddress = QStringLiteral("support@corvalen.com");

QString Version() {
    // The version is percent-encoded so it can go straight into the query string and the mail
    // subject below.
    return QString::fromUtf8(QUrl::toPercentEncoding(ProductVersion()));
}

QStringList HelpFolders() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {exeDir + QStringLiteral("/help"),
            QDir::cleanPath(exeDir + QStringLiteral("/../share/doc/pendrake/help"))};
}
} // namespace

void ShowHelpTopic(QWidget* parent, const QString& topic) {
    // The folder beside the executable is tried before the installed documentation folder, so a
    // local copy wins.
    for (const QString& folder : HelpFolders()) {
        const QString path = folder + QLatin1Char('/') + topic;
        if (QFileInfo::exists(path)) {
            OpenWithDesktop(path);
            return;
        }
    }
    Prompter().Info(parent, QStringLiteral("No help page is installed for ") + topic + QLatin1Char('.'));
}

void OpenWithDesktop(const QString& fileOrUrl) {
    // Text with a scheme separator, or text that starts with mailto:, is used as an address.
    // Anything else is a local path; for example "/x/help/index.html" becomes a file URL.
    const QUrl url =
        fileOrUrl.contains(QStringLiteral("://")) || fileOrUrl.startsWith(QLatin1String("mailto:"))
            ? QUrl(fileOrUrl)
            : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
}

QString HomepageUrl() {
    return Homepage;
}

QString SupportMailUrl() {
    return QStringLiteral("mailto:") + SupportAddress + QStringLiteral("?subject=Pendrake%20") + Version();
}

QString CheckUpdateUrl() {
    return Homepage + QStringLiteral("download?version=") + Version();
}
