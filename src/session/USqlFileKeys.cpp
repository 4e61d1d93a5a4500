/*
 * Reads, writes and removes the SQL-script keys of a session section.
 */
#include "session/USqlFileKeys.h"

#include "core/UMyIniFile.h"

namespace {
const QString KeySqlFile = QStringLiteral("SaveToSqlFile");
const QString KeySqlEncoding = QStringLiteral("SqlToSqlEncoding");
const QString KeyStopOnError = QStringLiteral("SqlFileStopOnError");
} // namespace

void TSqlFileKeys::Read(const TMyIniFile& ini, const QString& section) {
    File = ini.ReadString(section, KeySqlFile);
    Encoding = ini.ReadString(section, KeySqlEncoding);
    // Trimmed first: " FALSE " and "0" turn it off, while "no", an empty value or a missing key
    // leave it on.
    const QString stop = ini.ReadString(section, KeyStopOnError).trimmed();
    StopOnError =
        stop != QLatin1String("0") && stop.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void TSqlFileKeys::Write(TMyIniFile& ini, const QString& section) const {
    ini.WriteString(section, KeySqlFile, File);
    ini.WriteString(section, KeySqlEncoding, Encoding);
    // The default on state is stored by removing the key, so an absent key and the default agree.
    if (StopOnError) {
        ini.DeleteKey(section, KeyStopOnError);
    } else {
        ini.WriteString(section, KeyStopOnError, QStringLiteral("0"));
    }
}

void TSqlFileKeys::Delete(TMyIniFile& ini, const QString& section) {
    ini.DeleteKey(section, KeySqlFile);
    ini.DeleteKey(section, KeySqlEncoding);
    ini.DeleteKey(section, KeyStopOnError);
}
