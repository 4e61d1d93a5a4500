#pragma once
// Oracle provider tests. They run against the fake client library built with the tests (found through
// LD_LIBRARY_PATH, as a real client would be), or, when PENDRAKE_ORACLE_CONNECT is set to
// "user/password@connect-string" (a TNS alias, host:port:SID or host:port/service), against that real
// server: the tests marked dual then check the server's data instead of the fake's call log.

#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "support/FakeOciLog.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OracleTest : public ::testing::Test {
protected:
    static QString FakeFolder() { return QStringLiteral(PENDRAKE_BINARY_DIR "/tests/fakeoci/lib"); }
    static QString OldFakeFolder() { return QStringLiteral(PENDRAKE_BINARY_DIR "/tests/fakeoci/old"); }
    static QString RealConnect() { return qEnvironmentVariable("PENDRAKE_ORACLE_CONNECT"); }

    // Dual tests use the real server when one is configured; fake-only tests call UseFake().
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FFake = RealConnect().isEmpty();
        if (FFake) {
            UseFake();
        }
    }

    void TearDown() override {
        Connection.Disconnect();
        if (FFake) {
            ExpectNoFakeViolations(LogPath());
        }
    }

    void UseFake() {
        FFake = true;
        Env.Set("LD_LIBRARY_PATH", FakeFolder().toUtf8());
        Env.Set("ORACLE_HOME", QByteArray());
        Env.Set("PENDRAKE_FAKEOCI_LOG", LogPath().toUtf8());
        Env.Set("PENDRAKE_FAKEOCI_SCRIPT", FDir.filePath("script.json").toUtf8());
    }
    bool IsFake() const { return FFake; }

    // What the fake answers (read when a connection opens).
    void Script(const QByteArray& json) {
        QFile file(FDir.filePath("script.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    QString LogPath() const { return FDir.filePath("calls.log"); }
    // Lines of the fake's call log, optionally only those starting with prefix.
    QStringList Log(const QString& prefix = QString()) const {
        QFile file(LogPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!prefix.isEmpty()) {
            lines = lines.filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
        }
        return lines;
    }
    // Starts a new log; what the old one holds is checked for violations first.
    void ClearLog() const {
        if (FFake) {
            ExpectNoFakeViolations(LogPath());
        }
        QFile::remove(LogPath());
    }

    // Logs on through the logon option, as the program does.
    void ConnectWith(TOracleDBLogonOption& option) {
        option.ApplyToConnection(Connection);
        Connection.ProviderName = QStringLiteral("Oracle");
        Connection.LoginPrompt = false;
        Connection.Connect();
    }

    // The fake's default user, or the configured server.
    void Connect() {
        TOracleDBLogonOption option;
        option.UseUnicode = QStringLiteral("True");
        if (FFake) {
            option.Protocol = TOracleDBLogonOption::OciConnect;
            option.Database = QStringLiteral("ORCL");
            option.Username = QStringLiteral("scott");
            option.Password = QStringLiteral("tiger");
        } else {
            const QString text = RealConnect();
            const QString credentials = text.left(text.lastIndexOf('@'));
            option.Username = credentials.section('/', 0, 0);
            option.Password = credentials.section('/', 1);
            option.Protocol = TOracleDBLogonOption::OciConnect;
            option.Database = text.mid(text.lastIndexOf('@') + 1);
        }
        ConnectWith(option);
    }

    // Runs sql, ignoring an error (for clean-up DDL on a real server).
    void ExecQuietly(const QString& sql) {
        try {
            Connection.ExecSQL(sql);
        } catch (const EUniError&) {
        }
    }

    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = &Connection;
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QStringLiteral("<no row>") : query.Fields(0)->AsString();
    }

    TScopedEnv Env;
    QTemporaryDir FDir;
    TUniConnection Connection;

private:
    bool FFake = true;
};
