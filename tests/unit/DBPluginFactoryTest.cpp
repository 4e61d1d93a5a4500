// Plug-in objects found by composed names: a database type made only of registered classes, the
// registry's messages for missing and mistyped classes, and the convert factory's settings.

#include "core/UConfigIni.h"
#include "core/UException.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "format/UDateFormatParser.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonDialog.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UUniSqlExecutor.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "model/UDBHelper.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "read/UUniDBReader.h"
#include "statements/UTableCreator.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// A database type of its own, "Zzz", made only of registered classes.
class TZzzDBLogonOption : public TMysqlDBLogonOption {
    PD_CLASS(TZzzDBLogonOption)
public:
    // Returning "Zzz" gives this option a database type of its own, while everything else comes
    // from the MySQL option it derives from.
    QString GetDBType() const override { return QStringLiteral("Zzz"); }
    // Records the connection it is attached to, so the test can check that the logon attaches its
    // own connection.
    void AttachConnection(TUniConnection& connection) override { Attached = &connection; }
    TUniConnection* Attached = nullptr;
};

// Dialog double that keeps the connection and option the logon hands it. The SSH tunnel setter
// does nothing because no test here uses a tunnel.
class TZzzLogonForm : public TDBLogonDialog {
    PD_CLASS(TZzzLogonForm)
public:
    using TDBLogonDialog::TDBLogonDialog;
    void SetConnection(TUniConnection* connection) override { Connection = connection; }
    void SetSSHConnection(TSSHConnection* /*tunnel*/) override {}
    void SetDBLogonOption(TDBLogonOption* option) override { Option = option; }
    TUniConnection* Connection = nullptr;
    TDBLogonOption* Option = nullptr;
};

// Registered under a logon-option class name without deriving from TDBLogonOption, so looking up
// type "Yyy" finds a class that fails the cast.
class TNotAnOption : public TObject {
    PD_CLASS(TNotAnOption)
};

// For "Zzz" this registers a provider, an option and a form, which is enough to build a full
// logon. For "Yyy" the option name is bound to TNotAnOption and the form name to a plain
// TComponent, so both lookups find classes of the wrong kind.
void RegisterZzz() {
    // The provider is a plain TComponent, so only its registered name takes part in the lookup.
    TRttiUtil::Register<TComponent>(QStringLiteral("ZzzUniProvider.TZzzUniProvider"));
    TRttiUtil::Register<TZzzDBLogonOption>(QStringLiteral("UZzzDBLogonOption.TZzzDBLogonOption"));
    TRttiUtil::Register<TZzzLogonForm>(QStringLiteral("UZzzLogonForm.TZzzLogonForm"));
    TRttiUtil::Register<TNotAnOption>(QStringLiteral("UYyyDBLogonOption.TYyyDBLogonOption"));
    TRttiUtil::Register<TComponent>(QStringLiteral("UYyyLogonForm.TYyyLogonForm"));
}

// Runs the action and returns the message of the Exception it throws. If nothing is thrown it
// returns an empty string, so an unexpected success shows up as a mismatch against the expected
// message.
QString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}
} // namespace

// The factory accepts a type name ("Mysql") or a provider name ("MySQL"), and both resolve to the
// same option class.
TEST(DBPluginFactory, RegisteredLogonOptionsByTypeOrProviderName) {
    EXPECT_EQ(TDBObjectFactory::CreateLogonOption(QStringLiteral("Mysql"))->ClassName(),
              QStringLiteral("TMysqlDBLogonOption"));
    EXPECT_EQ(TDBObjectFactory::CreateLogonOption(QStringLiteral("MySQL"))->ClassName(),
              QStringLiteral("TMysqlDBLogonOption"));
    EXPECT_EQ(TDBObjectFactory::CreateLogonOption(QStringLiteral("Oracle"))->ClassName(),
              QStringLiteral("TOracleDBLogonOption"));
}

// Each type or provider name gives a connection whose ProviderName is in provider form, so "Mysql"
// gives "MySQL". The connection's login prompt is switched off.
TEST(DBPluginFactory, ConnectionsNameTheirProvider) {
    for (const auto& [type, provider] :
         {std::pair{"Mysql", "MySQL"}, {"Oracle", "Oracle"}, {"MySQL", "MySQL"}}) {
        auto connection = TDBObjectFactory::CreateConnection(QString::fromLatin1(type));
        EXPECT_EQ(connection->ProviderName, QString::fromLatin1(provider));
        EXPECT_FALSE(connection->LoginPrompt);
    }
}

// A failed lookup names the composed class, so "Xxx" with the suffix DBLogonOption becomes
// UXxxDBLogonOption.TXxxDBLogonOption. A registered class of the wrong kind raises a cast error
// that names the requested base and the real type.
TEST(DBPluginFactory, MissingAndMistypedClassesRaise) {
    RegisterZzz();
    EXPECT_EQ(MessageOf([] { TDBObjectFactory::CreateLogonOption(QStringLiteral("Xxx")); }),
              QStringLiteral("Can not find class type: UXxxDBLogonOption.TXxxDBLogonOption"));
    EXPECT_EQ(MessageOf([] { TDBHelper::Create(QStringLiteral("Xxx")); }),
              QStringLiteral("Can not find class type: UXxxDBHelper.TXxxDBHelper"));
    EXPECT_EQ(MessageOf([] { TDBObjectFactory::CreateLogonOption(QStringLiteral("Yyy")); }),
              QStringLiteral("Cast Error: TObject to TDBLogonOption, Real type: TNotAnOption"));
    EXPECT_EQ(MessageOf([] { TDBObjectFactory::CreateLogonForm(QStringLiteral("Yyy")); }),
              QStringLiteral("Cast Error: TComponent to TDBLogonDialog, Real type: TComponent"));
    // Building a logon for an unknown type reports the missing provider class, XxxUniProvider, and
    // not the option or the form.
    EXPECT_EQ(MessageOf([] { TDBLogon logon(QStringLiteral("Xxx")); }),
              QStringLiteral("Can not find class type: XxxUniProvider.TXxxUniProvider"));
}

// A type made only of registered classes still gets a working logon. Its option and form are the
// registered Zzz classes, both are wired to the logon's one connection, and that connection
// reports "Zzz" as its provider.
TEST(DBPluginFactory, LogonOfANewTypeIsBuiltFromItsClasses) {
    RegisterZzz();
    TDBLogon logon(QStringLiteral("Zzz"));
    auto* option = dynamic_cast<TZzzDBLogonOption*>(logon.GetLogonOption());
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->Attached, logon.GetConnection());
    EXPECT_EQ(logon.GetConnection()->ProviderName, QStringLiteral("Zzz"));

    auto* form = dynamic_cast<TZzzLogonForm*>(logon.GetLogonForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Connection, logon.GetConnection());
    EXPECT_EQ(form->Option, logon.GetLogonOption());
    EXPECT_EQ(logon.GetLogonForm(), form); // one dialog per logon
}

// The caption joins user, server and database as user@server:database.
TEST(DBPluginFactory, LogonCaptionAndDatabaseWithoutServer) {
    TDBLogon mysql(QStringLiteral("Mysql"));
    mysql.GetConnection()->Username = QStringLiteral("root");
    mysql.GetConnection()->Server = QStringLiteral("h");
    mysql.SetDatabase(QStringLiteral("sales"));
    EXPECT_EQ(mysql.GetConnectionCaption(), QStringLiteral("root@h:sales"));

    TDBLogon oracle(QStringLiteral("Oracle"));
    oracle.SetDatabase(QStringLiteral("SCOTT"));
    // For Oracle, SetDatabase leaves the connection's Database empty.
    EXPECT_EQ(oracle.GetConnection()->Database, QString());
}

// The convert factory builds its names from the connection's ProviderName at each call, so
// changing the provider after SetConnection changes the result. MySQL and Oracle share
// TUniDBReader, while DB2 gets its own reader and writers are named per type.
TEST(DBPluginFactory, ConvertFactoryClassNames) {
    TUniConnection connection;
    TDBConvertObjectFactory factory;
    factory.SetConnection(&connection);
    connection.ProviderName = QStringLiteral("MySQL");
    EXPECT_EQ(factory.GetDBType(), QStringLiteral("Mysql"));
    EXPECT_EQ(factory.GetReaderClassName(), QStringLiteral("UUniDBReader.TUniDBReader"));
    EXPECT_EQ(factory.GetWriterClassName(), QStringLiteral("UMysqlWriter.TMysqlWriter"));
    connection.ProviderName = QStringLiteral("Oracle");
    EXPECT_EQ(factory.GetReaderClassName(), QStringLiteral("UUniDBReader.TUniDBReader"));
    EXPECT_EQ(factory.GetWriterClassName(), QStringLiteral("UOracleWriter.TOracleWriter"));
    connection.ProviderName = QStringLiteral("DB2");
    EXPECT_EQ(factory.GetReaderClassName(), QStringLiteral("UDB2Reader.TDB2Reader"));
    EXPECT_EQ(TDBConvertObjectFactory::GetDateFormatParserClassName(QStringLiteral("MySQL")),
              QStringLiteral("UMysqlDateFormatParser.TMysqlDateFormatParser"));

    // An unknown provider fails only when a writer is actually created, and the message carries
    // the composed writer name.
    connection.ProviderName = QStringLiteral("Xxx");
    EXPECT_EQ(MessageOf([&] { factory.CreateWriter(); }),
              QStringLiteral("Can not find class type: UXxxWriter.TXxxWriter"));
    EXPECT_EQ(MessageOf([] { TDBConvertObjectFactory::CreateDateFormatParser(QStringLiteral("Xxx")); }),
              QStringLiteral("Can not find class type: UXxxDateFormatParser.TXxxDateFormatParser"));
}

// The cases trace the rule: with no file the value is 50. [DBRead] 200 wins over [Unload] 300, but
// [DBRead] 50 lets [Unload] 300 through. The values 7 and 65535 are kept, while 0, -5 and 65536
// fall back to 50.
TEST(DBPluginFactory, ReadBufferFromConfigIni) {
    struct TCase {
        const char* config; // empty: no file
        int expected;
    };
    const TCase cases[] = {
        {"", 50},
        {"[DBRead]\nReadBuffer=200\n[Unload]\nReadBuffer=300\n", 200},
        {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=300\n", 300},
        {"[Unload]\nReadBuffer=7\n", 7},
        {"[DBRead]\nReadBuffer=65535\n", 65535},
        {"[DBRead]\nReadBuffer=65536\n", 50},
        {"[DBRead]\nReadBuffer=0\n", 50},
        {"[Unload]\nReadBuffer=-5\n", 50},
    };
    for (const TCase& c : cases) {
        // Each case gets its own temporary config home, so a file written for one case does not
        // reach the next.
        TTempConfigHome home;
        if (*c.config != '\0') {
            // The folder is created first because QFile::open does not create missing directories.
            QDir().mkpath(home.Path() + QStringLiteral("/Pendrake"));
            QFile file(home.Path() + QStringLiteral("/Pendrake/config.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.config);
            file.close();
            // Reload is called after the file is closed, so the settings are read from the file
            // just written.
            TConfigIni::Reload();
        }
        EXPECT_EQ(TDBConvertObjectFactory::GetReadBuffer(), c.expected) << c.config;
    }
}

// For both types, the factory's connection is the one its logon, dictionary and SQL executor use.
// The dictionary class is composed as T<type>DBDictionary.
TEST(DBPluginFactory, FactoryOwnsLogonDictionaryAndExecutorOnOneConnection) {
    for (const char* type : {"Mysql", "Oracle"}) {
        TDBObjectFactory factory(QString::fromLatin1(type));
        SCOPED_TRACE(type);
        EXPECT_EQ(factory.GetDBType(), QString::fromLatin1(type));
        ASSERT_NE(factory.GetConnection(), nullptr);
        EXPECT_EQ(factory.GetConnection(), factory.GetLogon()->GetConnection());
        EXPECT_EQ(factory.GetDictionary()->GetConnection(), factory.GetConnection());
        EXPECT_EQ(factory.GetDictionary()->ClassName(), QStringLiteral("T%1DBDictionary").arg(type));
        auto* executor = dynamic_cast<TUniSqlExecutor*>(factory.GetSqlExecutor());
        ASSERT_NE(executor, nullptr);
        EXPECT_EQ(executor->GetConnection(), factory.GetConnection());
    }
    // The other per-type classes resolve from a provider name ("MySQL") as well as from a type
    // name.
    EXPECT_EQ(TDBHelper::Create(QStringLiteral("MySQL"))->GetTestConnectionSql(),
              QStringLiteral("select now()"));
    EXPECT_EQ(TTableCreator::Create(QStringLiteral("Oracle"))->ClassName(),
              QStringLiteral("TOracleTableCreator"));
    EXPECT_EQ(TDBConvertObjectFactory::CreateDateFormatParser(QStringLiteral("MySQL"))->ClassName(),
              QStringLiteral("TMysqlDateFormatParser"));
}

// The configured [DBRead] ReadBuffer of 321 becomes the reader's fetch row count. For both
// providers the reader is the plain TUniDBReader, and its query runs on the factory's connection.
TEST(DBPluginFactory, ReaderIsThePlainReaderBoundToTheConnection) {
    TTempConfigHome home;
    QDir().mkpath(home.Path() + QStringLiteral("/Pendrake"));
    QFile file(home.Path() + QStringLiteral("/Pendrake/config.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[DBRead]\nReadBuffer=321\n");
    file.close();
    TConfigIni::Reload();

    for (const char* provider : {"MySQL", "Oracle"}) {
        TUniConnection connection;
        connection.ProviderName = QString::fromLatin1(provider);
        TDBConvertObjectFactory factory;
        factory.SetConnection(&connection);
        auto reader = factory.CreateReader();
        EXPECT_EQ(reader->ClassName(), QStringLiteral("TUniDBReader"));
        EXPECT_EQ(reader->GetQuery()->Connection, &connection);
        EXPECT_EQ(reader->GetFetchRows(), 321);
    }
}
