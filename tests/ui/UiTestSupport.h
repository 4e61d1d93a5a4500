/*
 * Tests combine these pieces: a TPrompterScope swaps in a TScriptedPrompter, the test fills its
 * answer queues before acting and reads Messages afterwards. Find stops the test at the first
 * absent control. OnNextModal must be armed before the call that enters a modal exec(), because
 * its timer fires from the event loop that exec() runs. UiDatabaseTest writes the fake client's
 * environment and script before building the two factories, publishes them in DBGlobalStore, and
 * keeps a separate Admin connection for setup, cleanup and checks; TearDown unpublishes the
 * factories before destroying them, then checks the fake client's call log.
 */
#pragma once
// Front-end test helpers: a prompter that records every message and answers from a script, control
// lookup by objectName that fails with the missing name, modal dialogs driven from a timer, and a
// fixture with both database ends (the private MariaDB and the fake Oracle client).

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "support/FakeOciLog.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/TestEnv.h"
#include "ui/UPrompter.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

// Every prompt text is appended to Messages in call order, so a test can check both what was shown
// and in what sequence. Each answer queue is consumed front first, one entry per call of the
// matching method, and an exhausted queue falls back to the default named beside it.
class TScriptedPrompter : public IPrompter {
public:
    QStringList Messages;
    std::deque<bool> Answers;           // for Confirm; empty: OK
    std::deque<QString> Inputs;         // for Ask; empty: cancelled
    std::deque<TPendingChoice> Choices; // for AskPending; empty: Cancel
    // Info and Error only record their text; Error's third argument is not kept.
    void Info(QWidget*, const QString& text) override { Messages << text; }
    void Error(QWidget*, const QString& text, const QString&) override { Messages << text; }
    bool Confirm(QWidget*, const QString& text) override {
        Messages << text;
        if (Answers.empty()) {
            return true;
        }
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    TPendingChoice AskPending(QWidget*, const QString& text, const QString& writeText) override {
        // The recorded line joins both texts: text "Save?" with writeText "Write" is recorded as
        // "Save? [Write]".
        Messages << text + QLatin1String(" [") + writeText + QLatin1Char(']');
        if (Choices.empty()) {
            return TPendingChoice::Cancel;
        }
        const TPendingChoice choice = Choices.front();
        Choices.pop_front();
        return choice;
    }
    QString Ask(QWidget*, const QString& caption, const QString& prompt) override {
        // Recorded as caption and prompt joined by ": ", e.g. "Logon: Password".
        Messages << caption + QLatin1String(": ") + prompt;
        if (Inputs.empty()) {
            // An empty QString, which the caller sees as a cancelled input.
            return {};
        }
        QString answer = Inputs.front();
        Inputs.pop_front();
        return answer;
    }
};

// Installs a scripted prompter for its lifetime.
class TPrompterScope {
public:
    // The raw pointer is taken before ownership moves into SetPrompter, so the test can still
    // reach the scripted prompter while this scope keeps it installed.
    TPrompterScope() {
        auto prompter = std::make_unique<TScriptedPrompter>();
        FPrompter = prompter.get();
        // SetPrompter hands back the prompter it replaced; it is held here until the destructor
        // reinstalls it.
        FOld = SetPrompter(std::move(prompter));
    }
    // The scripted prompter comes back as the return value and is discarded, so operator* and
    // operator-> must not be used after this.
    ~TPrompterScope() { SetPrompter(std::move(FOld)); }
    TScriptedPrompter& operator*() const { return *FPrompter; }
    TScriptedPrompter* operator->() const { return FPrompter; }

private:
    TScriptedPrompter* FPrompter;
    std::unique_ptr<IPrompter> FOld;
};

// Searches all descendants of parent by objectName for a T. When none exists it records a gtest
// failure naming the control and throws, so the test body ends there instead of dereferencing a
// null pointer.
template <class T> T* Find(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        ADD_FAILURE() << "Can not find '" << name << "'";
        throw std::runtime_error(std::string("missing control ") + name);
    }
    return found;
}

// Runs action on the next modal dialog that opens (within the timeout) while the caller sits in exec().
inline void OnNextModal(std::function<void(QWidget* modal)> action, int timeoutMs = 5000) {
    // The timer has no parent and deletes itself with deleteLater once it has acted or given up.
    auto* timer = new QTimer;
    // The elapsed count lives in a shared_ptr because the lambda captures by value and must update
    // one counter across ticks.
    auto start = std::make_shared<qint64>(0);
    timer->setInterval(20);
    // Each 20 ms tick adds 20 to the count. The first tick that finds an active modal widget stops
    // the timer before calling action, so action runs once even if it opens another modal dialog.
    QObject::connect(timer, &QTimer::timeout, [timer, action, start] {
        *start += 20;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (*start > 5000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog opened";
        }
    });
    Q_UNUSED(timeoutMs);
    timer->start();
}

// Both database ends as the application builds them, published in the global store; a private
// per-user folder; the fake Oracle client answering the dictionary queries of the SCOTT schema.
class UiDatabaseTest : public ::testing::Test {
protected:
    static QString FakeFolder() { return QStringLiteral(PENDRAKE_BINARY_DIR "/tests/fakeoci/lib"); }

    // The fake client's environment and script are in place before either factory is created. A
    // failed ASSERT here ends SetUp at once, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(GetMysqlTestServer(Server));
        ASSERT_TRUE(FDir.isValid());
        Env.Set("LD_LIBRARY_PATH", FakeFolder().toUtf8());
        // ORACLE_HOME is set to an empty value rather than removed.
        Env.Set("ORACLE_HOME", QByteArray());
        Env.Set("TNS_ADMIN", FDir.path().toUtf8());
        // TearDown checks the call log written at this path.
        Env.Set("PENDRAKE_FAKEOCI_LOG", FDir.filePath("calls.log").toUtf8());
        Env.Set("PENDRAKE_FAKEOCI_SCRIPT", FDir.filePath("script.json").toUtf8());
        ScriptOracle({QStringLiteral("DEPT"), QStringLiteral("EMP")}, {QStringLiteral("EMP_VIEW")});
        // Source is the MySQL side and Target the Oracle side; they are published as the global
        // source and destination factories.
        Source = std::make_unique<TDBObjectFactory>(QStringLiteral("Mysql"));
        Target = std::make_unique<TDBObjectFactory>(QStringLiteral("Oracle"));
        DBGlobalStore::SetSourceDBObjectFactory(Source.get());
        DBGlobalStore::SetDestDBObjectFactory(Target.get());
        // Admin connects directly to the same private database, independent of the factories, for
        // setup, cleanup, Exec and Scalar.
        Admin.ProviderName = QStringLiteral("MySQL");
        Admin.Server = Server.host;
        Admin.Port = Server.port;
        Admin.Username = Server.user;
        Admin.Password = Server.password;
        Admin.Database = Server.database;
        Admin.Connect();
        DropAllTables();
    }

    // Logs the MySQL side on to the private server, as its logon dialog does.
    void ConnectSource() {
        // The cast relies on the Mysql factory's logon option being a TMysqlDBLogonOption. Its
        // Port is text, while Admin takes the number.
        auto& mysql = static_cast<TMysqlDBLogonOption&>(*Source->GetLogon()->GetLogonOption());
        mysql.Server = Server.host;
        mysql.Port = QString::number(Server.port);
        mysql.Username = Server.user;
        mysql.Password = Server.password;
        mysql.Database = Server.database;
        OpenLogonConnection(mysql, *Source->GetConnection(), *Source->GetLogon()->GetSSHConnection());
    }

    // The test database is shared by the tests of this process: each starts without tables or views.
    void DropAllTables() {
        // Names are collected first and dropped only after the query is closed, so the catalog is
        // not changed while its result is being read.
        QStringList drops;
        TUniQuery query;
        query.Connection = &Admin;
        query.SetSQL(
            "SELECT table_type, table_name FROM information_schema.tables WHERE table_schema = DATABASE()");
        query.Open();
        for (; !query.Eof(); query.Next()) {
            // Any type other than VIEW, such as BASE TABLE, is dropped as a table.
            const QString kind = query.Fields(0)->AsString() == "VIEW" ? "VIEW" : "TABLE";
            // Backticks in a name are doubled for quoting: a table a`b gives DROP TABLE IF EXISTS
            // `a``b`.
            drops << "DROP " + kind + " IF EXISTS `" + query.Fields(1)->AsString().replace('`', "``") + "`";
        }
        query.Close();
        for (const QString& drop : drops) {
            Admin.ExecSQL(drop);
        }
    }

    void TearDown() override {
        // The store is cleared before the factories are destroyed, so it never points at freed
        // objects.
        DBGlobalStore::SetSourceDBObjectFactory(nullptr);
        DBGlobalStore::SetDestDBObjectFactory(nullptr);
        Target.reset();
        Source.reset();
        ExpectNoFakeViolations(FDir.filePath("calls.log"));
    }

    void Exec(const QString& sql) { Admin.ExecSQL(sql); }
    // Returns the first column of the first row as text, or an empty string when the query yields
    // no rows.
    QString Scalar(const QString& sql) {
        TUniQuery query;
        query.Connection = &Admin;
        query.SetSQL(sql);
        query.Open();
        return query.Eof() ? QString() : query.Fields(0)->AsString();
    }

    // What the fake client answers for the schema list, the current schema, tables and views.
    void ScriptOracle(const QStringList& tables, const QStringList& views) {
        // One row per name in the column order of tableColumns: tables DEPT and EMP give [null,
        // "SCOTT", "DEPT", "TABLE"], [null, "SCOTT", "EMP", "TABLE"].
        const auto rows = [](const QStringList& names, const char* type) {
            QStringList out;
            for (const QString& n : names) {
                out << QStringLiteral("[null, \"SCOTT\", \"%1\", \"%2\"]").arg(n, QLatin1String(type));
            }
            return out.join(QStringLiteral(", "));
        };
        const QString tableColumns =
            QStringLiteral("[{\"name\": \"TABLE_CATALOG\", \"type\": \"VARCHAR2\", \"size\": 1}, {\"name\": "
                           "\"TABLE_SCHEMA\", "
                           "\"type\": \"VARCHAR2\", \"size\": 128}, {\"name\": \"TABLE_NAME\", \"type\": "
                           "\"VARCHAR2\", \"size\": "
                           "128}, {\"name\": \"TABLE_TYPE\", \"type\": \"VARCHAR2\", \"size\": 5}]");
        // Each entry answers SQL containing its match text. The views and tables entries share the
        // four-column layout filled in as %1. The sysdate query gets its column but no rows.
        const QString json =
            QStringLiteral(
                "{\"statements\": ["
                "{\"match\": \"from sys.all_users\", \"columns\": [{\"name\": \"USERNAME\", \"type\": "
                "\"VARCHAR2\", \"size\": 128}], \"rows\": [[\"PUBLIC\"], [\"SCOTT\"]]},"
                "{\"match\": \"SYS_CONTEXT\", \"columns\": [{\"name\": \"CURRENT_SCHEMA\", \"type\": "
                "\"VARCHAR2\", \"size\": 128}], \"rows\": [[\"SCOTT\"]]},"
                "{\"match\": \"FROM ALL_VIEWS\", \"columns\": %1, \"rows\": [%2]},"
                "{\"match\": \"FROM ALL_TABLES\", \"columns\": %1, \"rows\": [%3]},"
                "{\"match\": \"select sysdate from dual\", \"columns\": [{\"name\": \"SYSDATE\", "
                "\"type\": \"DATE\"}], \"rows\": []}"
                "]}")
                .arg(tableColumns, rows(views, "VIEW"), rows(tables, "TABLE"));
        QFile file(FDir.filePath("script.json"));
        // Truncate makes each call replace the whole script, so a test can call ScriptOracle again
        // with other names. A failed ASSERT here leaves only this function, not the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json.toUtf8());
    }

    TTempConfigHome ConfigHome;
    TMysqlTestServer Server;
    TScopedEnv Env;
    std::unique_ptr<TDBObjectFactory> Source;
    std::unique_ptr<TDBObjectFactory> Target;
    TUniConnection Admin;

private:
    // Holds calls.log, script.json and the TNS_ADMIN folder for this test; SetUp asserts it was
    // created.
    QTemporaryDir FDir;
};
