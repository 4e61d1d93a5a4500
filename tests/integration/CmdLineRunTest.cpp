// The executable started with parameters: exit codes, refused session files, workspaces, the logon
// roads (parameters, the session's logon sections, a Server parameter winning) and SQL script runs,
// each checked through the log file, the output streams, the source database and the fake Oracle
// client's call log.

#include "CmdLineFixture.h"

namespace {
// Two accounts for the fake Oracle client. The cases below expect scott for logons built from
// parameters and ini_user with ini_pw for logons from a session file's sections, so any other
// password, as in badora.uld, is refused with ORA-01017.
const QByteArray TwoUsers =
    R"({"users": [{"user": "scott", "password": "tiger"}, {"user": "ini_user", "password": "ini_pw"}]})";
} // namespace

// Exit code 2 marks a run that asks for nothing runnable; runs that try something and fail end
// with 1 in the tests below. Every case must also leave standard output empty.
TEST_F(CmdLineTest, ExitCodeTwoWhenNothingRunnableIsAsked) {
    struct Case {
        QStringList args;
        const char* stderrText;
    };
    // Three ways of asking for nothing: no arguments at all, a lone word that names no target, and
    // a full logon with a log file but no session, workspace or script. Only the third case is
    // given the log file parameter. After the loop the log must hold exactly one error entry.
    const Case cases[] = {
        {{}, "Usage: Pendrake name=value"},
        {{"help"}, "error: nothing to run: give session, workspace, sql, source_sql or dest_sql."},
        {QStringList{LogFileParam()} + LogonParams(), "error: nothing to run"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the joined arguments, so the three cases can be told apart; the
        // first case shows an empty trace.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // A contains check rather than equality, because standard error may carry more than the
        // checked text; for the empty case only the start of the usage line is fixed.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrText))) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    // Nothing to run is not a reason to log on.
    EXPECT_EQ(FakeLog("logon"), QStringList());
    // An exact list comparison, so a duplicate entry or a second error would fail here.
    EXPECT_EQ(LogEntries(),
              QStringList({"[error]\tnothing to run: give session, workspace, sql, source_sql or "
                           "dest_sql."}));
}

// The log file must be opened before anything else happens. A path inside a folder that does not
// exist gives exit code 1 with the path named on standard error, and the fake client records no
// logon, so the script never reaches a database.
TEST_F(CmdLineTest, UnwritableLogFileStopsBeforeAnythingRuns) {
    // A valid script, so that only the log path can be what stops the run.
    WriteFile("s.sql", "CREATE TABLE cl_never (id INT);\n");
    const TRunResult r =
        Run(QStringList{"logfile=" + Path("no/such/folder/run.log"), "source_sql=" + Path("s.sql")} +
            LogonParams());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("error: Cannot write log file \"" + Path("no/such/folder/run.log") + "\""))
        << r.err.toStdString();
    EXPECT_EQ(FakeLog("logon"), QStringList());
}

// A workspace lists session files, one per line. Each line is tried in turn, a failing line does
// not stop the following ones, and any failure turns the exit code to 1.
TEST_F(CmdLineTest, WorkspaceRunsEverySessionWhateverHappenedBefore) {
    // The session file given beside the workspace only serves for its logon sections.
    WriteFile("logon.uld", LogonSections(Server.port, "ini_user", "ini_pw"));
    // notes.txt and UPPER.ULD both carry a Load section, yet the expected log refuses each as an
    // invalid session file; UPPER.ULD shows that an upper-case name is refused like any other.
    WriteFile("notes.txt", "[Load]\nConvertType=TableToTable\n");
    WriteFile("UPPER.ULD", "[Load]\nConvertType=TableToTable\n");
    // The expected log follows this order line for line. The empty line is not skipped: it yields
    // "session file:  not exists." with the empty path between the two blanks.
    const QString lines[] = {Path("missing.uld"), Path("notes.txt"), QString(), Path("UPPER.ULD")};
    QByteArray workspace;
    for (const QString& line : lines) {
        // Lines end in CRLF, and the expected entries show every path without the carriage return.
        workspace += line.toUtf8() + "\r\n";
    }
    WriteFile("nightly.txt", workspace);
    FakeScript(TwoUsers);

    const TRunResult r =
        Run({"workspace=" + Path("nightly.txt"), "session=" + Path("logon.uld"), LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(LogEntries(), QStringList({
                                "[info]\t" + Path("nightly.txt"),
                                "[error]\tsession file: " + Path("missing.uld") + " not exists.",
                                "[info]\t" + Path("notes.txt"),
                                "[error]\tinvalid session file: " + Path("notes.txt"),
                                "[error]\tsession file:  not exists.",
                                "[info]\t" + Path("UPPER.ULD"),
                                "[error]\tinvalid session file: " + Path("UPPER.ULD"),
                            }));
    // The fake client sees a single logon, as ini_user from the session's sections, for the whole
    // workspace rather than one per listed line.
    EXPECT_EQ(FakeLog("logon"), QStringList({"logon user=ini_user mode=normal credentials=rdbms"}));
    EXPECT_EQ(r.out, "");
    // Only the last refusal is looked for on standard error; earlier errors may appear there too.
    EXPECT_TRUE(r.err.contains("error: invalid session file: " + Path("UPPER.ULD"))) << r.err.toStdString();

    // A workspace file that does not exist also exits with 1, and its message is the last log
    // entry.
    const TRunResult missing =
        Run(QStringList{"workspace=" + Path("none.txt"), LogFileParam()} + LogonParams());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(LogEntries().last(), "[error]\tworkspace file: " + Path("none.txt") + " not exists.");
}

// Every case exits with 1, because a file is missing or a logon fails. The point of each case is
// who logged on to the fake Oracle and what the last log entry says.
TEST_F(CmdLineTest, LogonFromParametersOrFromTheSessionsLogonSections) {
    FakeScript(TwoUsers);
    WriteFile("both.uld", LogonSections(Server.port, "ini_user", "ini_pw"));
    // A closed port in the file: only a logon from parameters can reach the server.
    WriteFile("deadport.uld", LogonSections(1, "ini_user", "ini_pw"));
    // The right user with a password the fake script does not accept.
    WriteFile("badora.uld", LogonSections(Server.port, "ini_user", "wrong"));
    WriteFile("none.uld", "[Load]\n");
    // split('[').at(1) keeps the text between the first and the second "[" and puts the bracket
    // back, so only the first logon section survives. The "source section only" case expects "Can
    // not logon Target DB", which shows that this first section is the source's.
    WriteFile("source.uld", '[' + LogonSections(Server.port, "ini_user", "ini_pw").split('[').at(1));

    struct Case {
        const char* name;
        QStringList args;
        const char* fakeUser; // empty: no Oracle logon
        QString lastEntry;    // exact, or a prefix when it ends with "..."
    };
    const QString notExists = " not exists.";
    // In "parameters", the logon as scott happens before the missing session file is reported. In
    // "Server parameter wins", deadport.uld points at port 1, so a logon can only succeed through
    // the Server and mysql_ parameters. After a wrong MySQL password no Oracle logon is tried at
    // all. A wrong Oracle password still shows the attempt as ini_user, followed by the ORA text.
    const Case cases[] = {
        {"parameters", QStringList{"session=" + Path("missing.uld")} + LogonParams(), "scott",
         "[error]\tsession file: " + Path("missing.uld") + notExists},
        {"sections",
         {"session=" + Path("both.uld"), "workspace=" + Path("nothing.txt")},
         "ini_user",
         "[error]\tworkspace file: " + Path("nothing.txt") + notExists},
        {"Server parameter wins",
         QStringList{"session=" + Path("deadport.uld"), "workspace=" + Path("nothing.txt"),
                     "Server=" + Server.host, "mysql_port=" + QString::number(Server.port),
                     "mysql_username=" + Server.user, "mysql_password=" + Server.password}
             << OracleParams(),
         "scott", "[error]\tworkspace file: " + Path("nothing.txt") + notExists},
        {"no sections, no parameters",
         {"session=" + Path("none.uld")},
         "",
         "[error]\tCan not logon Source DB, no cmd params, no ini values."},
        {"source section only",
         {"session=" + Path("source.uld")},
         "",
         "[error]\tCan not logon Target DB, no cmd params, no ini values."},
        {"wrong MySQL password",
         QStringList{"session=" + Path("both.uld")} + MysqlParams("wrong") + OracleParams(), "",
         "[error]\tCan not via cmd login database " + Server.database + ". ..."},
        {"wrong Oracle password",
         {"session=" + Path("badora.uld")},
         "ini_user",
         "[error]\tCan not via ini login database ORCL. ORA-01017: invalid username/password; logon denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the log and fake.log before each run keeps the entries of earlier cases out of
        // LogEntries and FakeLog.
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run(c.args + QStringList{LogFileParam()});
        EXPECT_EQ(r.exitCode, 1);
        const QStringList entries = LogEntries();
        ASSERT_FALSE(entries.isEmpty());
        // Only the last entry is compared, so the info lines written before the failure do not
        // matter.
        ExpectEntries({entries.last()}, {c.lastEntry});
        const QString user = QString::fromLatin1(c.fakeUser);
        // A refused Oracle logon still leaves its logon line in the fake log, which is why the
        // wrong Oracle password case names ini_user.
        EXPECT_EQ(FakeLog("logon"),
                  user.isEmpty() ? QStringList()
                                 : QStringList({"logon user=" + user + " mode=normal credentials=rdbms"}));
        EXPECT_TRUE(r.err.contains("error: ")) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

// The parameter name picks the database: source_sql and sql run on MariaDB, dest_sql on the fake
// Oracle. Each run is checked through its log entries, its exit code and the destination
// statements the fake client prepared.
TEST_F(CmdLineTest, SqlScriptsRunOnTheDatabaseTheirParameterNames) {
    auto mysql = Mysql();
    // Drops any tables left from earlier runs, so the CREATE statements succeed and the counts at
    // the end see only this run.
    for (const char* table : {"cl_src", "cl_check"}) {
        mysql->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    }
    const QByteArray sourceSql = "CREATE TABLE cl_src (id INT);\nINSERT INTO cl_src VALUES (1), (2);\n";
    const QByteArray destSql = "CREATE TABLE CL_DEST (ID NUMBER);\nINSERT INTO CL_DEST VALUES (7);\n";
    const QByteArray checkSql = "CREATE TABLE cl_check (id INT);\n";
    const QByteArray badSql = "SELEC nonsense;\n";
    WriteFile("source.sql", sourceSql);
    WriteFile("dest.sql", destSql);
    WriteFile("check.sql", checkSql);
    WriteFile("bad.sql", badSql);

    struct Case {
        const char* param;
        const char* file;
        QByteArray text;
        int exitCode;
        const char* error; // prefix of the error entry; empty when none
    };
    // bad.sql is refused by MariaDB after its text has been logged; missing.sql cannot be opened,
    // so it has no text and no text entry.
    const Case cases[] = {
        {"source_sql", "source.sql", sourceSql, 0, ""},
        {"dest_sql", "dest.sql", destSql, 0, ""},
        {"sql", "check.sql", checkSql, 0, ""},
        {"source_sql", "bad.sql", badSql, 1, "[error]\texception: "},
        {"sql", "missing.sql", {}, 1, "[error]\texception: Cannot open file \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run(
            QStringList{QString::fromLatin1(c.param) + "=" + Path(c.file), LogFileParam()} + LogonParams());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        QStringList expected = {"[info]\tstart execute sql."};
        // The whole script text is logged as one info entry before it runs.
        if (!c.text.isEmpty()) {
            expected << "[info]\t" + QString::fromUtf8(c.text);
        }
        const QStringList entries = LogEntries();
        if (*c.error != '\0') {
            // With an error the log holds the expected entries so far, then the error, then the
            // end line. Example: bad.sql has start and text (2 entries), so the log must hold 4;
            // missing.sql has only start, so 3.
            ASSERT_EQ(entries.size(), expected.size() + 2);
            EXPECT_TRUE(entries.at(expected.size()).startsWith(c.error))
                << entries.at(expected.size()).toStdString();
            // The error's variable tail is copied from the log itself, so that the exact
            // comparison below still checks the order and the closing end line.
            expected << entries.at(expected.size());
            EXPECT_TRUE(r.err.contains("error: exception: ")) << r.err.toStdString();
        }
        expected << "[info]\tend execute sql.";
        EXPECT_EQ(entries, expected);
        // Both statements of dest.sql name CL_DEST. The fake client must therefore have prepared
        // exactly two such statements for dest_sql, and none for any other parameter.
        const QStringList destStatements = FakeLog("prepare").filter("CL_DEST");
        EXPECT_EQ(destStatements.size(), QString(c.param) == "dest_sql" ? 2 : 0)
            << destStatements.join('\n').toStdString();
    }
    // source.sql ran on MariaDB: its table holds the two rows it inserted.
    EXPECT_EQ(Scalar(*mysql, "SELECT COUNT(*) FROM cl_src"), "2");
    // "sql" with both databases present runs on the source.
    EXPECT_EQ(Scalar(*mysql, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                             "AND table_name = 'cl_check'"),
              "1");
}
