/*
 * Reads session files as ini text to find their settings section, to check them before an
 * unattended run, and to list what they write into. It also writes a debug dump of a live session.
 * Every query reopens the file through TMyIniFile and reads keys from the section that
 * DetectSection picks, so a file without a known section yields empty results. ReadSqlFileTables
 * is shared by the three SQL-file questions.
 */
#include "session/USessionFileUtil.h"

#include "core/UAppPaths.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UItemMapItem.h"

#include <QFile>
#include <QFileInfo>

namespace {
// A file that cannot be opened gives "", the same as an empty file, so callers treat both alike.
QString ReadWholeText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return TMyIniFile::DecodeText(file.readAll());
}
} // namespace

QString DetectSection(const QString& fileName) {
    // The order decides ties. A file holding both "[export]" and "[convert]" gives "Export".
    static const char* const Names[] = {"Load", "Unload", "Import", "Export", "Convert"};
    const QString text = ReadWholeText(fileName).toLower();
    if (text.isEmpty()) {
        return {};
    }
    for (const char* name : Names) {
        const QString section = QString::fromLatin1(name);
        // This is a plain substring test on the whole text, so a bracketed name anywhere in the
        // file counts, not only in a section header.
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
        // The file is first created and truncated on its own, so an unwritable path is reported
        // with its own message and WriteToFile is never tried.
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
        // The text is read back from disk, so the log shows exactly what was written.
        logger->Debug(ReadWholeText(path));
    } catch (const std::exception& e) {
        logger->Debug(QStringLiteral("Cannot dump session file: ") + ExceptionMessage(e));
    }
}

void CheckSessionFileForRun(const QString& fileName, const QString& section,
                            const TConvertTypeOptions& options) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QString where = QStringLiteral("Session file \"") + path + QStringLiteral("\"");
    // A load error is raised before the emptiness and section checks, so those checks run only on
    // a readable file.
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
    // Both rows fall back to the legacy key "Table". The struct holds references to the options'
    // strings, which outlive the loop.
    const TRequired required[] = {{options.SourceType, "SourceTable", "Table", "the source table"},
                                  {options.DestType, "DestTable", "Table", "the destination table"}};
    for (const TRequired& r : required) {
        // Only table endpoints are checked. Any other source or destination type needs none of
        // these keys.
        if (r.type != QLatin1String("Table")) {
            continue;
        }
        const QString key = QString::fromLatin1(r.key);
        // The error is raised only when both keys are blank. For example, DestTable empty and
        // Table="Orders" passes.
        if (ini.ReadString(section, key).trimmed().isEmpty() &&
            ini.ReadString(section, QString::fromLatin1(r.legacyKey)).trimmed().isEmpty()) {
            throw Exception(where + QStringLiteral(" [") + section + QStringLiteral("]: ") + key +
                            QStringLiteral(" is missing or empty; it names ") + QString::fromLatin1(r.what) +
                            QLatin1Char('.'));
        }
    }
}

namespace {
struct TSqlFileTables {
    bool SqlFile = false;
    QStringList Existing; // destination tables the session names, which must exist
};

TSqlFileTables ReadSqlFileTables(const QString& fileName) {
    TSqlFileTables result;
    const QString section = DetectSection(fileName);
    if (section.isEmpty()) {
        return result;
    }
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    // Any non-blank SaveToSqlFile value counts as writing an SQL file. Without one, Existing stays
    // empty.
    result.SqlFile = !ini.ReadString(section, QStringLiteral("SaveToSqlFile")).trimmed().isEmpty();
    if (!result.SqlFile) {
        return result;
    }
    const QString convertType = ini.ReadString(section, QStringLiteral("ConvertType")).trimmed();
    // A session that is not a table set always adds exactly one name here, so
    // SqlFileNeedsNoDestination is false for every such session that writes an SQL file.
    if (convertType.compare(QLatin1String("TableSetToTableSet"), Qt::CaseInsensitive) != 0) {
        QString table = ini.ReadString(section, QStringLiteral("DestTable")).trimmed();
        if (table.isEmpty()) {
            table = ini.ReadString(section, QStringLiteral("Table")).trimmed();
        }
        result.Existing.append(table);
        return result;
    }
    for (const TItemMapItem& item :
         TItemMapItem::FromTableMapsText(ini.ReadString(section, QStringLiteral("TableMaps")))) {
        const QString dest = item.DestName.trimmed();
        // Empty destinations and those marked "To Be Created" are left out, because the script
        // creates those tables.
        if (!dest.isEmpty() && dest.compare(QLatin1String("To Be Created"), Qt::CaseInsensitive) != 0) {
            result.Existing.append(dest);
        }
    }
    return result;
}
} // namespace

QString SqlFileDestinationReason(const QString& fileName) {
    const TSqlFileTables tables = ReadSqlFileTables(fileName);
    if (!tables.SqlFile || tables.Existing.isEmpty()) {
        return {};
    }
    return QStringLiteral("The session \"") + fileName +
           QStringLiteral("\" writes an SQL file for the existing destination table \"") +
           tables.Existing.first() +
           QStringLiteral("\": its columns and types are read from the destination database, so the "
                          "destination logon is needed. Only the tables a many-tables session marks "
                          "\"To Be Created\" are created by the script without a logon.");
}

bool SqlFileNeedsNoDestination(const QString& fileName) {
    const TSqlFileTables tables = ReadSqlFileTables(fileName);
    // True only for an SQL-file session in which no destination table has to exist already.
    return tables.SqlFile && tables.Existing.isEmpty();
}

bool SessionWritesSqlFile(const QString& fileName) {
    return ReadSqlFileTables(fileName).SqlFile;
}

namespace {
void AddTableTarget(QStringList& targets, const QString& name) {
    // Schema, quotes and letter case aside: two spellings of one table must meet.
    QString table = name.trimmed().section(QLatin1Char('.'), -1);
    table.remove(QLatin1Char('"')).remove(QLatin1Char('`'));
    table = table.trimmed().toUpper();
    const QString key = QStringLiteral("table:") + table;
    // Empty names and keys already present are skipped, so the list holds no duplicates.
    if (!table.isEmpty() && !targets.contains(key)) {
        targets.append(key);
    }
}
} // namespace

QStringList SessionWriteTargets(const QString& fileName) {
    const QString section = DetectSection(fileName);
    if (section.isEmpty()) {
        return {};
    }
    const TMyIniFile ini(QFileInfo(fileName).absoluteFilePath());
    QStringList targets;
    const QString sqlFile = ini.ReadString(section, QStringLiteral("SaveToSqlFile")).trimmed();
    if (!sqlFile.isEmpty()) {
        // A relative SQL file path is resolved against the current directory, so the same relative
        // path run from different folders gives different keys.
        targets.append(QStringLiteral("file:") + QFileInfo(sqlFile).absoluteFilePath());
    }
    const QString convertType = ini.ReadString(section, QStringLiteral("ConvertType")).trimmed();
    if (convertType.compare(QLatin1String("TableSetToTableSet"), Qt::CaseInsensitive) != 0) {
        QString table = ini.ReadString(section, QStringLiteral("DestTable")).trimmed();
        AddTableTarget(targets, table.isEmpty() ? ini.ReadString(section, QStringLiteral("Table")) : table);
        return targets;
    }
    for (const TItemMapItem& item :
         TItemMapItem::FromTableMapsText(ini.ReadString(section, QStringLiteral("TableMaps")))) {
        const QString dest = item.DestName.trimmed();
        const bool created =
            dest.isEmpty() || dest.compare(QLatin1String("To Be Created"), Qt::CaseInsensitive) == 0;
        AddTableTarget(targets, created ? item.SourceName : dest);
    }
    // Tables without an entry in TableMaps keep their names.
    for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
        for (const QString& name :
             ini.ReadString(section, QString::fromLatin1(key)).split(QLatin1Char(','))) {
            AddTableTarget(targets, name);
        }
    }
    return targets;
}
