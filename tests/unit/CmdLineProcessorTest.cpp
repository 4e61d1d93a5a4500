// The command-line processor without databases: parameter lookup, which of session, workspace and
// SQL script runs, the messages it logs and the exit code it decides.

#include "app/UDBConvertCmdLineProcessor.h"
#include "core/ULog.h"
#include "session/UVeltrixSessionObjectFactory.h"
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Collects what the "cmdline" logger writes while it lives.
class TCmdLineCapture : public TLogAppender {
public:
    TCmdLineCapture() { TLog::GetLogger("cmdline")->AddAppender(this); }
    ~TCmdLineCapture() override { TLog::GetLogger("cmdline")->RemoveAppender(this); }
    void Append(const QString& text) override { Lines.append(text); }
    QStringList Lines;
};
} // namespace

TEST(CmdLineProcessor, ParameterLookup) {
    TDBConvertCmdLineProcessor processor;
    processor.SetParams(
        {"logfile", "Session= /a b.uld ", "session=second.uld", "x=1=2", "=v", "sql=", "workspace"});
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"session", "/a b.uld"},               // first of the name wins, trimmed, any case
        {"SESSION", "/a b.uld"}, {"x", "1=2"}, // the first "=" separates
        {"logfile", ""},                       // words without "=" never match
        {"workspace", ""},       {"sql", ""},  {"missing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(processor.ParamValue(c.name), c.value) << c.name;
    }
}

TEST(CmdLineProcessor, WhatRunsAndTheExitCode) {
    TTempConfigHome home;
    QTemporaryDir dir;
    const QString notes = dir.filePath("notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Load]\n");
    file.close();
    TVeltrixSessionObjectFactory factory;

    const QString noSql = "[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql.";
    const QString nothing = "[error]\tnothing to run: give session, workspace, sql, source_sql or dest_sql.";
    struct Case {
        QStringList params;
        QStringList lines;
        int exitCode;
    };
    const Case cases[] = {
        {{}, {}, 2},
        {{"session", "foo=bar"}, {nothing}, 2},
        {{"SESSION= a.uld ", "source_sql=x.sql"}, {"[error]\tsession file: a.uld not exists."}, 1},
        {{"session=a.uld", "workspace=w.txt"}, {"[error]\tworkspace file: w.txt not exists."}, 1},
        {{"session=" + notes}, {"[info]\t" + notes, "[error]\tinvalid session file: " + notes}, 1},
        // Without databases no script can run, whichever parameter names it.
        {{"source_sql=x.sql"}, {noSql}, 1},
        {{"dest_sql=x.sql"}, {noSql}, 1},
        {{"sql=x.sql"}, {noSql}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.join(' ').toStdString());
        TCmdLineCapture capture;
        TDBConvertCmdLineProcessor processor;
        processor.SetSessionObjectFactory(&factory);
        processor.SetParams(c.params);
        processor.RunProcessor();
        EXPECT_EQ(capture.Lines, c.lines);
        EXPECT_EQ(processor.ExitCode(), c.exitCode);
    }
}
