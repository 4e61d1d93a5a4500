#pragma once
// Appends one time-stamped line to a text file under the process-wide log-file lock.

#include <QString>

// "[yyyy-MM-dd hh:mm:ss:zzz] " + text + CR LF; opens and closes the file per line.
// An empty file name writes nothing. Raises EInOutError when the file cannot be written.
void AppendLogLine(const QString& fileName, const QString& text);

// Local time as "yyyy-mm-dd hh:mm:ss:zzz".
QString LogTimeStamp();
