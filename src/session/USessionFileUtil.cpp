#include "session/USessionFileUtil.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"

#include <QFile>
#include <QFileInfo>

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

void CheckSessionFileForRun(const QString& fileName, const QString& section,
                            const TConvertTypeOptions& options) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QString where = QStringLiteral("Session file \"") + path + QStringLiteral("\"");
    const TMyIniFile ini(path);
    if (!ini.LoadError().isEmpty()) {
        throw EInOutError(ini.LoadError());
    }
    if (ReadWholeText(fileName).trimmed().isEmpty()) {
        throw Exception(where + QStringLiteral(" is empty."));
    }
    if (!ini.SectionExists(section)) {
        throw Exception(where + QStringLiteral(" has no [") + section +
                        QStringLiteral("] section, which holds the session's settings."));
    }
    struct TRequired {
        const QString& type;
        const char* key;
        const char* legacyKey;
        const char* what;
    };
    const TRequired required[] = {{options.SourceType, "SourceTable", "Table", "the source table"},
                                  {options.DestType, "DestTable", "Table", "the destination table"}};
    for (const TRequired& r : required) {
        if (r.type != QLatin1String("Table")) {
            continue;
        }
        const QString key = QString::fromLatin1(r.key);
        if (ini.ReadString(section, key).trimmed().isEmpty() &&
            ini.ReadString(section, QString::fromLatin1(r.legacyKey)).trimmed().isEmpty()) {
            throw Exception(where + QStringLiteral(" [") + section + QStringLiteral("]: ") + key +
                            QStringLiteral(" is missing or empty; it names ") + QString::fromLatin1(r.what) +
                            QLatin1Char('.'));
        }
    }
}
