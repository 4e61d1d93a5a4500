#include "session/USessionFileUtil.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "session/UConvertSession.h"

#include <QFile>

namespace {
QString ReadWholeText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return TMyIniFile::DecodeText(file.readAll());
}
} // namespace

QString DetectSection(const QString& fileName) {
    static const char* const Names[] = {"Load", "Unload", "Import", "Export", "Convert"};
    const QString text = ReadWholeText(fileName).toLower();
    if (text.isEmpty()) {
        return {};
    }
    for (const char* name : Names) {
        const QString section = QString::fromLatin1(name);
        if (text.contains(QLatin1Char('[') + section.toLower() + QLatin1Char(']'))) {
            return section;
        }
    }
    return {};
}

QString RecentSessionFileName(const TConvertSession& session) {
    return ProductFolder() + QStringLiteral("/recent.") + session.DefaultExt();
}

void DumpSession(TConvertSession& session) {
    TLogger* logger = TLog::GetGlobalLogger();
    const QString path = RecentSessionFileName(session);
    try {
        ForceFolder(ProductFolder());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw EInOutError(file.errorString());
        }
    } catch (const std::exception& e) {
        logger->Debug(QStringLiteral("Cannot create template session file \"") + path +
                      QStringLiteral("\": ") + ExceptionMessage(e));
        return;
    }
    try {
        session.WriteToFile(path);
        logger->Debug(ReadWholeText(path));
    } catch (const std::exception& e) {
        logger->Debug(QStringLiteral("Cannot dump session file: ") + ExceptionMessage(e));
    }
}
