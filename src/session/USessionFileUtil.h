#pragma once
// Session file helpers: which section a file keeps its keys in, and the dump of a session written
// before each run in window mode.

#include <QString>
#include <QStringList>

class TConvertSession;
class TConvertTypeOptions;

// The whole text, lower-cased, is searched for "[load]", "[unload]", "[import]", "[export]" and
// "[convert]" in that order; the first found gives its name ("Load", ...); none found gives "".
QString DetectSection(const QString& fileName);

// "recent.<default extension>" in the per-user product folder.
QString RecentSessionFileName(const TConvertSession& session);

// Writes the session's models to its recent file (no backup, no recent-list entry) and logs the file's
// text at debug level; failures are only logged, never raised.
void DumpSession(TConvertSession& session);

// Raises why a session file cannot be run unattended: it is empty, it lacks the section its session
// reads, or that section leaves empty a key that names what is converted. Loading alone stays lenient
// (the wizard opens such a file with defaults for the user to complete); a run must not guess.
void CheckSessionFileForRun(const QString& fileName, const QString& section,
                            const TConvertTypeOptions& options);

// Why running the session file needs the destination logon although its rows go into an SQL file;
// empty when they do not go into a file (the destination is then needed anyway) and when the script
// creates every destination table from its source table (a many-tables session whose included tables
// are all "To Be Created"), which needs no destination at all.
QString SqlFileDestinationReason(const QString& fileName);
// Whether the session file's rows go into an SQL file whose tables the script creates itself.
bool SqlFileNeedsNoDestination(const QString& fileName);
// Whether the session file's rows go into an SQL file rather than into the destination.
bool SessionWritesSqlFile(const QString& fileName);

// What the session file writes into, as keys to compare between sessions: its destination tables
// ("table:" and the unqualified name in upper case, those a many-tables session may create or select
// included) and its SQL file ("file:" and the path). Two sessions with a key in common must not run at
// the same time. Empty for a file that is no session file.
QStringList SessionWriteTargets(const QString& fileName);
