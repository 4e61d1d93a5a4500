// A session run by the engine alone, as a service or another front end would host it: the factories of
// both ends, a session from its file, an executor and a log. This executable links no application code,
// so a dependency of the engine on the application object fails to link here.

#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UConvertFactories.h"
#include "session/UConvertGlobalStore.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionExecutor.h"
#include "session/UOutputer.h"
#include "session/UVeltrixSessionObjectFactory.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Returns the first column of the first row as text, or "<no row>" when there is none, so a failed
// expectation shows what came back.
QString Scalar(TUniConnection& db, const QString& sql) {
    TUniQuery query;
    query.Connection = &db;
    query.SetSQL(sql);
    query.Open();
    return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
}
} // namespace

TEST(EngineSession, RunsATableSessionWithNoApplicationObject) {
    TMysqlTestServer server;
    ASSERT_TRUE(GetMysqlTestServer(server));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Both ends are MySQL on one server. The source's connection also creates and checks both
    // databases.
    TConvertFactories factories(QStringLiteral("MySQL"), QStringLiteral("MySQL"), true);
    TVeltrixSessionObjectFactory sessions;
    // The global store keeps a pointer to this local factory, so it is cleared again below before
    // the factory goes out of scope.
    ConvertGlobalStore::SetSessionObjectFactory(&sessions);
    ASSERT_TRUE(factories.Source()->GetLogon()->LogonFromParams(MysqlLogonParams(server)));
    TUniConnection& db = *factories.Source()->GetConnection();
    // The process id in the database names keeps test runs that share one server apart.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString source = QStringLiteral("eng_src_") + pid;
    const QString dest = QStringLiteral("eng_dst_") + pid;
    for (const QString& name : {source, dest}) {
        db.ExecSQL("DROP DATABASE IF EXISTS " + name);
        db.ExecSQL("CREATE DATABASE " + name + " CHARACTER SET utf8mb4");
    }
    db.ExecSQL("CREATE TABLE " + source + ".t (id INT PRIMARY KEY, name VARCHAR(20), d DATE)");
    // The rows cover several cases: a leap day, a row of NULLs, a non-ASCII name, and the start of
    // MySQL's supported DATE range.
    db.ExecSQL("INSERT INTO " + source +
               ".t VALUES (1, 'Ann', '2024-02-29'), (2, NULL, NULL), (3, 'Zoë', "
               "'1000-01-01')");
    // LIKE gives the destination the same columns and key as the source.
    db.ExecSQL("CREATE TABLE " + dest + ".t LIKE " + source + ".t");

    const QString sessionFile = dir.filePath(QStringLiteral("copy.uld"));
    {
        QFile file(sessionFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The session is a table-to-table append from the source's t to the destination's t that
        // allows no errors.
        file.write(
            ("[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" + source +
             "\nSourceTable=t\nDestSchema=" + dest + "\nDestTable=t\nLoadType=Append\nErrorsToAllow=0\n")
                .toUtf8());
    }
    const QString logFile = dir.filePath(QStringLiteral("copy.log"));
    sessions.CheckRunnable(sessionFile);
    std::unique_ptr<TConvertSession> session = sessions.CreateSessionFromFile(sessionFile);
    std::unique_ptr<TOutputer> outputer = sessions.CreateLogOutputer(sessionFile, logFile);
    std::unique_ptr<TSessionExecutor> executor = sessions.CreateExecutor(sessionFile);
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    // The result says whether the run reached its end. It is checked after the log is read, so a
    // failure prints the log.
    const bool reachedEnd = executor->Execute();
    const auto* convert = dynamic_cast<const TConvertSessionExecutor*>(executor.get());
    ASSERT_NE(convert, nullptr);
    EXPECT_EQ(convert->FailedItems(), QStringList());
    // The executor and outputer are released before the log file is read.
    executor.reset();
    outputer.reset();
    ConvertGlobalStore::SetSessionObjectFactory(nullptr);

    const QStringList log = LogLines(logFile);
    EXPECT_TRUE(reachedEnd) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Rows read: 3, written: 3, refused: 0, not converted: 0")))
        << log.join('\n').toStdString();
    // CONCAT_WS with IFNULL turns each row into id/name/date, with '-' for NULL, joined in id
    // order. One string thus compares the whole table.
    EXPECT_EQ(Scalar(db, "SELECT GROUP_CONCAT(CONCAT_WS('/', id, IFNULL(name, '-'), IFNULL(d, '-')) ORDER BY "
                         "id) FROM " +
                             dest + ".t"),
              QStringLiteral("1/Ann/2024-02-29,2/-/-,3/Zoë/1000-01-01"));
    for (const QString& name : {source, dest}) {
        db.ExecSQL("DROP DATABASE " + name);
    }
}
