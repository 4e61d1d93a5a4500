/*
 * Runs a command line against the source and destination databases. Execute reads whether a
 * workspace, a session or an SQL file is to run, checks the worker settings and the session file,
 * logs on, then dispatches. Sessions report through a TSessionLog whose entries ApplySessionEntry
 * turns into log lines, console errors, failure marks and run-report records; sessions run on
 * workers keep their entries and report lines until WriteSessionLog replays them. Finish writes
 * the run report when a report path is given.
 */
#include "app/UDBConvertCmdLineProcessor.h"

#include "app/URunReport.h"

#include "app/UCmdLineConsole.h"
#include "app/UConvertSessionCmdHandler.h"
#include "app/UPasswordParams.h"
#include "app/UWorkspaceRunner.h"
#include "core/UConfigIni.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "core/UMyIniFile.h"
#include "core/UStopSignal.h"
#include "core/UStringList.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USqlExecutor.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertStatus.h"
#include "session/UOutputer.h"
#include "session/USessionFileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <optional>

namespace {
// Session file sections holding the source and destination logons.
const QString SourceSection = QStringLiteral("SourceDB");
const QString TargetSection = QStringLiteral("TargetDB");

// Reads a whole file as text through the ini file decoder; a file that cannot be opened raises
// EInOutError naming the path and the system's reason.
QString LoadTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\": ") +
                          file.errorString());
    }
    return TMyIniFile::DecodeText(file.readAll());
}
} // namespace

TDBConvertCmdLineProcessor::TDBConvertCmdLineProcessor() : FReport(std::make_unique<TRunReport>()) {}
TDBConvertCmdLineProcessor::~TDBConvertCmdLineProcessor() = default;

// report=log derives the path from the log file: logfile=out/run.txt gives out/run.json. Any other
// value, including an empty one, is the path itself.
QString TDBConvertCmdLineProcessor::ReportPath() const {
    const QString value = ParamValue(QStringLiteral("report"));
    if (value != QLatin1String("log")) {
        return value;
    }
    if (LogFile().isEmpty()) {
        return {};
    }
    const QFileInfo log(LogFile());
    return log.dir().filePath(log.completeBaseName() + QStringLiteral(".json"));
}

// An empty path means no report, except report=log without a log file, which is an error and fails
// the run.
void TDBConvertCmdLineProcessor::Finish() {
    const QString path = ReportPath();
    if (path.isEmpty()) {
        if (ParamValue(QStringLiteral("report")) == QLatin1String("log")) {
            Console()->ErrorLine(QStringLiteral("error: report=log needs a logfile= parameter"));
            MarkFailed();
        }
        return;
    }
    QString error;
    // A report that cannot be written fails the run even when every session succeeded.
    if (!FReport->Write(path, ExitCode(), StopSignalReceived(), error)) {
        Console()->ErrorLine(QStringLiteral("error: Cannot write report file \"") + path +
                             QStringLiteral("\": ") + error);
        MarkFailed();
    }
}

// The order matters: the SQL target is read before the nothing-to-run check, worker and
// session-file checks come before the logon so bad settings fail without connecting, and a
// workspace wins over a session, which wins over an SQL file.
bool TDBConvertCmdLineProcessor::Execute() {
    FSessionFile = ParamValue(QStringLiteral("session"));
    FWorkspaceFile = ParamValue(QStringLiteral("workspace"));
    ReadSqlTarget();
    // Nothing to run: no logon either, and the caller learns it from the exit code.
    if (FWorkspaceFile.isEmpty() && FSessionFile.isEmpty() && FSqlTarget.isEmpty()) {
        LogNothingToRun(
            QStringLiteral("nothing to run: give session, workspace, sql, source_sql or dest_sql."));
        return false;
    }
    MarkRunnableAsked();
    if (!ReadWorkerCount() || !CheckLogonFile()) {
        return false;
    }
    const bool result = Logon();
    if (!result) {
        return false;
    }
    if (!FWorkspaceFile.isEmpty()) {
        RunWorkspace();
    } else if (!FSessionFile.isEmpty()) {
        RunSession();
    } else {
        RunSqlFile();
    }
    // The stop is reported after the run; it does not change the returned value.
    if (StopSignalReceived()) {
        LogError(QStringLiteral("Stopped by signal ") + QString::number(StopSignalNumber()) +
                 QStringLiteral(": the run did not reach its end; the counts above say what was written."));
    }
    return result;
}

// parallel= on the command line wins over config.ini; ChunkRows comes only from config.ini. For
// example parallel=8 gives 8 workers, while parallel=0 or parallel=65 logs an error naming where
// the value came from and fails.
bool TDBConvertCmdLineProcessor::ReadWorkerCount() {
    constexpr int MaxWorkers = 64;
    QString text = ParamValue(QStringLiteral("parallel"));
    QString where = QStringLiteral("parallel=") + text;
    if (text.isEmpty()) {
        text = TConfigIni::ReadString(QStringLiteral("DBImport"), QStringLiteral("Parallel")).trimmed();
        where = QStringLiteral("config.ini [DBImport] Parallel=") + text;
    }
    const QString chunk =
        TConfigIni::ReadString(QStringLiteral("DBImport"), QStringLiteral("ChunkRows")).trimmed();
    // An empty ChunkRows is valid and means 0; any other value must parse as a whole number of at
    // least 0.
    bool chunkOk = chunk.isEmpty();
    FChunkRows = chunkOk ? 0 : chunk.toLongLong(&chunkOk);
    // ChunkRows is checked before the worker count, so a bad value fails the run even when the
    // worker count is fine.
    if (!chunkOk || FChunkRows < 0) {
        FChunkRows = 0;
        LogError(QStringLiteral("config.ini [DBImport] ChunkRows=") + chunk +
                 QStringLiteral(": the rows of a key range must be a whole number, 0 for none."));
        return false;
    }
    // Neither the parameter nor the config gives a count: one worker.
    if (text.isEmpty()) {
        FWorkerCount = 1;
        return true;
    }
    bool ok = false;
    FWorkerCount = text.toInt(&ok);
    if (!ok || FWorkerCount < 1 || FWorkerCount > MaxWorkers) {
        FWorkerCount = 1;
        LogError(where + QStringLiteral(": the number of workers must be a whole number from 1 to ") +
                 QString::number(MaxWorkers) + QLatin1Char('.'));
        return false;
    }
    return true;
}

// The first of source_sql, dest_sql and sql with a value wins; sql targets "check", which
// SqlTargetFactory resolves to whichever factory exists, source first.
void TDBConvertCmdLineProcessor::ReadSqlTarget() {
    struct TTarget {
        const char* param;
        const char* target;
    };
    static const TTarget Targets[] = {{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    FSqlFile.clear();
    FSqlTarget.clear();
    for (const TTarget& t : Targets) {
        FSqlFile = ParamValue(QString::fromLatin1(t.param));
        if (!FSqlFile.isEmpty()) {
            FSqlTarget = QString::fromLatin1(t.target);
            return;
        }
    }
}

// Logon comes from parameters when any name=value word's name contains "database" or "server" in
// any case, such as "SourceDatabase=x" or "Server=h"; words without '=' are skipped.
bool TDBConvertCmdLineProcessor::UseLogonParams() const {
    for (int i = 0; i < Params().Count(); ++i) {
        const QString& word = Params()[i];
        const qsizetype pos = word.indexOf(QLatin1Char('='));
        if (pos < 0) {
            continue;
        }
        const QString name = word.left(pos).toLower();
        if (name.contains(QLatin1String("database")) || name.contains(QLatin1String("server"))) {
            return true;
        }
    }
    return false;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const QString& section) const {
    if (FSessionFile.isEmpty()) {
        return false;
    }
    // Section names compare without case; the file is read again on each call.
    return TMyIniFile(FSessionFile).ReadSections().contains(section, Qt::CaseInsensitive);
}

// When the logon is to come from the session file, a missing, empty or foreign file is named as such
// rather than reported as a missing logon section.
bool TDBConvertCmdLineProcessor::CheckLogonFile() {
    // Nothing to check without a session file, with logon from parameters, or with no factory to
    // log on with.
    if (FSessionFile.isEmpty() || UseLogonParams() ||
        (FSourceDBObjectFactory == nullptr && FDestDBObjectFactory == nullptr)) {
        return true;
    }
    if (!QFileInfo(FSessionFile).isFile()) {
        LogError(QStringLiteral("session file: ") + FSessionFile + QStringLiteral(" not exists."));
        return false;
    }
    const TMyIniFile ini(QFileInfo(FSessionFile).absoluteFilePath());
    QString problem = ini.LoadError();
    // A file that loads but holds no section is told apart: whitespace only is reported as empty,
    // anything else as not a session file.
    if (problem.isEmpty() && ini.ReadSections().isEmpty()) {
        const QString where = QStringLiteral("Session file \"") + ini.FileName() + QStringLiteral("\"");
        problem = LoadTextFile(FSessionFile).trimmed().isEmpty()
                      ? where + QStringLiteral(" is empty.")
                      : where + QStringLiteral(" holds no [section]: it is not a session file.");
    }
    if (!problem.isEmpty()) {
        LogError(problem);
        return false;
    }
    return true;
}

bool TDBConvertCmdLineProcessor::Logon() {
    try {
        // Passwords found elsewhere become parameters before the logon reads them; any exception
        // from that or the logon is logged and fails the logon.
        for (const auto& [name, value] : PasswordParamsFromElsewhere(*this)) {
            SetParam(name, value);
        }
        return DoLogon();
    } catch (const std::exception& e) {
        LogError(ExceptionMessage(e));
        return false;
    }
}

bool TDBConvertCmdLineProcessor::DoLogon() {
    // No factory to log on with counts as success.
    if (FSourceDBObjectFactory == nullptr && FDestDBObjectFactory == nullptr) {
        return true;
    }
    // A value from the tunnel path is final; empty means the usual order follows.
    if (const std::optional<bool> both = LogonWhileTunnelOpens()) {
        return *both;
    }
    const bool fromParams = UseLogonParams();
    bool result = true;
    if (FSourceDBObjectFactory != nullptr) {
        TDBLogon* logon = FSourceDBObjectFactory->GetLogon();
        if (fromParams) {
            result = logon->LogonFromParams(Params());
        } else if (SessionHasSection(SourceSection)) {
            result = logon->LogonFromIni(FSessionFile, SourceSection);
        } else if (FDestDBObjectFactory == FSourceDBObjectFactory && SessionHasSection(TargetSection)) {
            result = logon->LogonFromIni(FSessionFile, TargetSection);
        } else {
            LogError(QStringLiteral("Can not logon Source DB, no cmd params, no ini values."));
            return false;
        }
        if (!result) {
            MarkFailed();
            return false;
        }
    }
    // A factory shared by both ends is logged on only once.
    if (FDestDBObjectFactory == nullptr || FDestDBObjectFactory == FSourceDBObjectFactory) {
        return result;
    }
    QString reason;
    // When no session needs a destination its logon is skipped and the source result stands.
    if (!NeedsDestination(reason)) {
        LogInfo(QStringLiteral("No destination logon: the rows go into an SQL script that creates its "
                               "tables from the source tables."));
        return result;
    }
    return LogonDestination(reason);
}

// With the source behind an SSH tunnel the destination logs on while the SSH server answers (an SSH
// logon is mostly the server's own work, often a fifth of a second). What is reported stays as when the
// source logs on first: a failing source is reported alone. Empty when this does not apply.
std::optional<bool> TDBConvertCmdLineProcessor::LogonWhileTunnelOpens() {
    // Applies only with two separate factories, both sections in the session file and no logon
    // parameters; a destination that is not needed or a tunnel that does not start falls back to
    // the usual order.
    if (FSourceDBObjectFactory == nullptr || FDestDBObjectFactory == nullptr ||
        FDestDBObjectFactory == FSourceDBObjectFactory || UseLogonParams() ||
        !SessionHasSection(SourceSection) || !SessionHasSection(TargetSection)) {
        return std::nullopt;
    }
    QString reason;
    TDBLogon* source = FSourceDBObjectFactory->GetLogon();
    if (!NeedsDestination(reason) || !source->StartTunnelFromIni(FSessionFile, SourceSection)) {
        return std::nullopt;
    }
    TDBLogon* dest = FDestDBObjectFactory->GetLogon();
    std::exception_ptr destError;
    bool destOk = false;
    try {
        // The destination's exception is kept rather than raised, so a source failure is still
        // reported first.
        destOk = dest->LogonFromIni(FSessionFile, TargetSection);
    } catch (const std::exception&) {
        destError = std::current_exception();
    }
    bool sourceOk = false;
    try {
        sourceOk = source->LogonFromIni(FSessionFile, SourceSection);
    } catch (const std::exception&) {
        // A failing source drops the destination connection before its error goes up; the kept
        // destination error is then never raised.
        dest->Disconnect();
        throw;
    }
    if (!sourceOk) {
        dest->Disconnect();
        MarkFailed();
        return false;
    }
    // The source succeeded, so a kept destination error is raised now.
    if (destError) {
        std::rethrow_exception(destError);
    }
    if (!destOk) {
        if (!reason.isEmpty()) {
            LogError(reason);
        }
        MarkFailed();
    }
    return destOk;
}

bool TDBConvertCmdLineProcessor::LogonDestination(const QString& reason) {
    TDBLogon* logon = FDestDBObjectFactory->GetLogon();
    bool result = false;
    if (UseLogonParams()) {
        result = logon->LogonFromParams(Params());
    } else if (SessionHasSection(TargetSection)) {
        result = logon->LogonFromIni(FSessionFile, TargetSection);
    } else {
        LogError(QStringLiteral("Can not logon Target DB, no cmd params, no ini values."));
        if (!reason.isEmpty()) {
            LogError(reason);
        }
        return false;
    }
    if (!result) {
        if (!reason.isEmpty()) {
            LogError(reason);
        }
        MarkFailed();
    }
    return result;
}

// The session files a run would use: the one session, the workspace's lines, or none when the
// workspace file is missing.
QStringList TDBConvertCmdLineProcessor::RunSessionFiles() const {
    if (FWorkspaceFile.isEmpty()) {
        return FSessionFile.isEmpty() ? QStringList() : QStringList{FSessionFile};
    }
    if (!QFileInfo(FWorkspaceFile).isFile()) {
        return {};
    }
    TStringList lines;
    lines.SetText(LoadTextFile(FWorkspaceFile));
    return lines.Items();
}

// A destination is needed for any SQL file run, when there is no session file to inspect, or for
// any file that is missing or for which SqlFileNeedsNoDestination is false; reason holds the
// explanation for the first such file.
bool TDBConvertCmdLineProcessor::NeedsDestination(QString& reason) const {
    reason.clear();
    const QStringList files = RunSessionFiles();
    if (!FSqlTarget.isEmpty() || files.isEmpty()) {
        return true;
    }
    bool needed = false;
    for (const QString& file : files) {
        // A file that cannot be read is reported by its run; the logons happen as they always do.
        if (QFileInfo(file).isFile() && SqlFileNeedsNoDestination(file)) {
            continue;
        }
        needed = true;
        if (reason.isEmpty()) {
            reason = SqlFileDestinationReason(file);
        }
    }
    return needed;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
    if (!QFileInfo(FWorkspaceFile).isFile()) {
        LogError(QStringLiteral("workspace file: ") + FWorkspaceFile + QStringLiteral(" not exists."));
        return;
    }
    LogInfo(FWorkspaceFile);
    TStringList lines;
    lines.SetText(LoadTextFile(FWorkspaceFile));
    const QStringList files = lines.Items();
    // Lines naming no file (an empty one) fail at once: they need no worker.
    const auto runnable = std::count_if(files.begin(), files.end(),
                                        [](const QString& file) { return QFileInfo(file).isFile(); });
    // Workers are used only when more than one is asked for and more than one line names a file;
    // otherwise sessions run in order, each reporting as it goes.
    if (FWorkerCount > 1 && runnable > 1) {
        RunWorkspaceOnWorkers(files, static_cast<int>(runnable));
        return;
    }
    // Each session runs whatever happened to the ones before it.
    for (const QString& line : files) {
        // After a stop signal each remaining session is logged as not run instead of being
        // started.
        if (StopSignalReceived()) {
            LogNotRun(line);
            continue;
        }
        // Overwritten on each line, so after the loop it names the last session.
        FSessionFile = line;
        RunSession();
    }
}

void TDBConvertCmdLineProcessor::LogNotRun(const QString& file) {
    LogError(QStringLiteral("session file: ") + file + QStringLiteral(" not run: the run was stopped."));
}

void TDBConvertCmdLineProcessor::RunWorkspaceOnWorkers(const QStringList& files, int runnable) {
    std::vector<QStringList> targets;
    targets.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) {
        // Each runnable file's write targets are read before the runner starts; lines naming no
        // file get an empty list.
        targets.push_back(QFileInfo(file).isFile() ? SessionWriteTargets(file) : QStringList());
    }
    // Fewer sessions than workers: each session's items share the workers left over.
    const int sessionWorkers = qMin(FWorkerCount, runnable);
    // For example 8 workers and 3 runnable sessions give 3 session workers with 8/3 = 2 item
    // workers each; 8 workers and 10 sessions give 8 session workers with 1 each.
    const int itemWorkers = FWorkerCount / sessionWorkers;
    // The session types are registered on first use: here, before the workers share them.
    static_cast<void>(SessionObjectFactory()->SessionExtensions());
    TWorkspaceRunner runner(sessionWorkers, std::move(targets));
    // The count logged is the one Open returns; its warnings go to the cmdline logger.
    const int workers =
        runner.Open([](const QString& text) { TLog::GetLogger(QStringLiteral("cmdline"))->Warn(text); });
    LogInfo(QStringLiteral("Running the sessions on %1 workers").arg(workers));
    const auto run = [this, &files, itemWorkers](int index, TSessionLog& log) {
        RunSession(files.at(index), log, itemWorkers);
    };
    const auto ended = [this, &files](int index, TSessionLog& log) { WriteSessionLog(files.at(index), log); };
    const auto skipped = [this, &files](int index) { LogNotRun(files.at(index)); };
    const double started = TConvertStatus::TickCount();
    // Repaints one console line with running and ended sessions out of all lines, the rows and the
    // time since started; EndProgress closes it after the run.
    const auto progress = [&](int running, int endedSessions, qint64 rows) {
        Console()->ProgressLine(TCmdLineConsole::RunProgressText(running, endedSessions,
                                                                 static_cast<int>(files.size()), rows,
                                                                 TConvertStatus::TickCount() - started));
    };
    runner.Run(run, ended, skipped, progress);
    Console()->EndProgress();
}

// Replays a session that ran on a worker once it ends: other entries are applied as a lone run
// would apply them, while report line entries go to an outputer built as a lone run builds it,
// created only on the first such entry.
void TDBConvertCmdLineProcessor::WriteSessionLog(const QString& file, TSessionLog& log) {
    std::unique_ptr<TOutputer> outputer;
    // Replayed log lines keep their original level.
    const auto logLine = [](std::uint8_t level, const QString& text) {
        TLog::GetLogger(QStringLiteral("cmdline"))->Log(level, text);
    };
    for (TSessionLog::TEntry& entry : log.TakeEntries()) {
        if (entry.Kind != TSessionLog::TEntry::Lines) {
            ApplySessionEntry(entry);
            continue;
        }
        // The session's report goes where it would have gone had the session run alone.
        if (!outputer) {
            outputer =
                TConvertSessionCmdHandler(SessionObjectFactory(), Console()).CreateOutputer(file, LogFile());
        }
        TBufferedConvertOutputer::Replay(entry.Records, *outputer, logLine);
    }
}

void TDBConvertCmdLineProcessor::ApplySessionEntry(TSessionLog::TEntry& entry) {
    switch (entry.Kind) {
    case TSessionLog::TEntry::Info:
        LogInfo(entry.Text);
        break;
    case TSessionLog::TEntry::Error:
        LogError(entry.Text);
        break;
    case TSessionLog::TEntry::ConsoleError:
        Console()->ErrorLine(entry.Text);
        break;
    case TSessionLog::TEntry::Failed:
        MarkFailed();
        break;
    case TSessionLog::TEntry::Report:
        FReport->AddSession(entry.File, entry.Items, entry.Stopped, entry.Text);
        break;
    case TSessionLog::TEntry::Lines:
        break; // only sessions run beside others keep their report
    }
}

void TDBConvertCmdLineProcessor::RunSession() {
    // A lone session applies each entry as it happens and gives all workers to its items.
    TSessionLog log([this](TSessionLog::TEntry& entry) { ApplySessionEntry(entry); });
    RunSession(FSessionFile, log, FWorkerCount);
}

// Shared by lone and worker runs: a log with a buffer makes the handler report into that buffer
// and show nothing on the console.
void TDBConvertCmdLineProcessor::RunSession(const QString& file, TSessionLog& log, int workers) {
    if (!QFileInfo(file).isFile()) {
        log.Error(QStringLiteral("session file: ") + file + QStringLiteral(" not exists."));
        // A missing or invalid file still adds a report record, with no item counts and a reason.
        log.Report(file, {}, false, QStringLiteral("not found"));
        return;
    }
    log.Info(file);
    if (!SessionObjectFactory()->IsSessionFile(file)) {
        log.Error(QStringLiteral("invalid session file: ") + file);
        log.Report(file, {}, false, QStringLiteral("not a session file"));
        return;
    }
    TConvertSessionCmdHandler handler(SessionObjectFactory(), log.Buffer() != nullptr ? nullptr : Console());
    handler.SetOutputer(log.Buffer());
    handler.SetWorkerCount(workers);
    handler.SetChunkRows(FChunkRows);
    bool succeeded = false;
    std::optional<QString> escaped;
    try {
        // Loading errors raise out of RunSession; catching them keeps one session's failure from
        // stopping a workspace.
        succeeded = handler.RunSession(file, LogFile());
    } catch (const std::exception& e) {
        escaped = ExceptionMessage(e);
    }
    // The session's own report comes before what the run says of it.
    log.KeepReport();
    if (escaped) {
        // A session that cannot even be loaded fails alone; the next one of a workspace still runs.
        log.Error(*escaped);
        log.Report(file, handler.ItemResults(), handler.Stopped(), *escaped);
        return;
    }
    log.Report(file, handler.ItemResults(), handler.Stopped());
    // A session that converts nothing was not what its caller asked for.
    if (handler.ItemCount() == 0) {
        log.Error(QStringLiteral("no item to convert in session file: ") + file);
        return;
    }
    if (succeeded) {
        return;
    }
    // The console error names the failed items, or says the run did not reach its end when none
    // failed; items A and B failing in s.ini give "error: session s.ini: failed or partly
    // converted: A, B".
    log.Failed();
    const QString prefix = QStringLiteral("error: session ") + file;
    log.ConsoleError(handler.FailedItems().isEmpty()
                         ? prefix + QStringLiteral(" did not run to its end")
                         : prefix + QStringLiteral(": failed or partly converted: ") +
                               handler.FailedItems().join(QStringLiteral(", ")));
}

// "source" and "dest" choose that end even when it is null; "check" uses the source when present,
// else the destination.
TDBObjectFactory* TDBConvertCmdLineProcessor::SqlTargetFactory() const {
    if (FSqlTarget == QLatin1String("source")) {
        return FSourceDBObjectFactory;
    }
    if (FSqlTarget == QLatin1String("dest")) {
        return FDestDBObjectFactory;
    }
    return FSourceDBObjectFactory != nullptr ? FSourceDBObjectFactory : FDestDBObjectFactory;
}

// The whole file is logged and executed as one text; an executor returning false marks the run
// failed, while an exception is only logged.
void TDBConvertCmdLineProcessor::RunSqlFile() {
    TDBObjectFactory* factory = SqlTargetFactory();
    if (factory == nullptr) {
        LogError(QStringLiteral("can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        return;
    }
    LogInfo(QStringLiteral("start execute sql."));
    try {
        const QString text = LoadTextFile(FSqlFile);
        LogInfo(text);
        if (!factory->GetSqlExecutor()->Execute(text)) {
            MarkFailed();
        }
    } catch (const std::exception& e) {
        LogError(QStringLiteral("exception: ") + ExceptionMessage(e));
    }
    LogInfo(QStringLiteral("end execute sql."));
}
