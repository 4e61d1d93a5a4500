#pragma once

#include <QString>

class TMyIniFile;

// The keys of a session whose rows go into an SQL script instead of the destination:
// [SaveToSqlFile], [SqlToSqlEncoding] and [SqlFileStopOnError] ("0" or "false", any case, turn it
// off; anything else, a missing key included, leaves it on; written only when off).
struct TSqlFileKeys {
    QString File;
    QString Encoding;
    bool StopOnError = true;

    void Read(const TMyIniFile& ini, const QString& section);
    void Write(TMyIniFile& ini, const QString& section) const;
    static void Delete(TMyIniFile& ini, const QString& section);
};
