#pragma once
// The command line of the database-to-database application: logs on to both databases (from
// parameters or from the session file's logon sections), then runs a workspace of sessions, one
// session, or an SQL script file.

#include "app/UCmdLineProcessor.h"
#include "app/UWorkspaceRunner.h"

#include <memory>
#include <optional>

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TRunReport;

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
    PD_CLASS(TDBConvertCmdLineProcessor)
public:
    // Borrowed; the destination may be the source object itself.
    void SetDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* dest) {
        FSourceDBObjectFactory = source;
        FDestDBObjectFactory = dest;
    }
    void SetConvertObjectFactories(TDBConvertObjectFactory* source, TDBConvertObjectFactory* dest) {
        FSourceConvertObjectFactory = source;
        FDestConvertObjectFactory = dest;
    }

    TDBConvertCmdLineProcessor();
    ~TDBConvertCmdLineProcessor() override;

    bool Execute() override;
    // Writes the run report that "report=FILE.json" asks for ("report=log": beside the log file).
    void Finish() override;
    // False (with the error logged) when a database could not be logged on to.
    bool CheckLogonFile();
    bool Logon();

private:
    bool DoLogon();
    std::optional<bool> LogonWhileTunnelOpens();
    bool UseLogonParams() const;
    bool SessionHasSection(const QString& section) const;
    // The session files the run converts: the workspace's lines, or the one session.
    QStringList RunSessionFiles() const;
    // False only when every session of the run writes an SQL script that creates its destination
    // tables itself. reason: why a script session needs the destination all the same, if one does.
    bool NeedsDestination(QString& reason) const;
    bool LogonDestination(const QString& reason);
    void ReadSqlTarget();
    void RunWorkspace();
    // The sessions of the workspace on the workers, each reported whole in the workspace's order;
    // runnable: how many of the files exist.
    void RunWorkspaceOnWorkers(const QStringList& files, int runnable);
    void LogNotRun(const QString& file);
    void RunSession();
    // One session, its items on workers; what it reports goes to log.
    void RunSession(const QString& file, TSessionLog& log, int workers);
    // What a session run beside others left, into the log, the console and the report.
    void WriteSessionLog(const QString& file, TSessionLog& log);
    void ApplySessionEntry(TSessionLog::TEntry& entry);
    void RunSqlFile();
    TDBObjectFactory* SqlTargetFactory() const;
    QString ReportPath() const;
    // Workers from "parallel=", else from config.ini; false (logged) for a value that is no count.
    bool ReadWorkerCount();

    std::unique_ptr<TRunReport> FReport;
    QString FWorkspaceFile;
    QString FSessionFile;
    QString FSqlFile;
    QString FSqlTarget; // "source", "dest", "check" or empty
    int FWorkerCount = 1;
    qint64 FChunkRows = 0;
    TDBObjectFactory* FSourceDBObjectFactory = nullptr;
    TDBObjectFactory* FDestDBObjectFactory = nullptr;
    TDBConvertObjectFactory* FSourceConvertObjectFactory = nullptr;
    TDBConvertObjectFactory* FDestConvertObjectFactory = nullptr;
};
