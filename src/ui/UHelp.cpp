#include "ui/UHelp.h"

#include "ui/UPrompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QStringList HelpFolders() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {exeDir + QStringLiteral("/help"),
            QDir::cleanPath(exeDir + QStringLiteral("/../share/doc/pendrake/help"))};
}
} // namespace

void ShowHelpTopic(QWidget* parent, const QString& topic) {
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
    const QUrl url =
        fileOrUrl.contains(QStringLiteral("://")) || fileOrUrl.startsWith(QLatin1String("mailto:"))
            ? QUrl(fileOrUrl)
            : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
}
