// The database application classes in process: type names from the product code, the factories of
// both ends and their global stores, and the database information texts before and after a logon.

#include "app/UPendrake.h"
#include "core/UException.h"
#include "core/UStringList.h"
#include "dac/UUniConnection.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
// The same framework with another product code, as a MySQL-to-MySQL product would have.
class TTestDBApp : public TVeltrix {
    PD_CLASS(TTestDBApp)
public:
    // Each instance reports the static Code as its product code, so a test sets Code before it
    // creates the app, and all live instances share whatever value was set last.
    QString ProductCode() const override { return Code; }
    static inline QString Code;

protected:
    // Grants TConvertApp, whose Create builds these instances, access to the protected members.
    friend class TConvertApp;
    using TVeltrix::TVeltrix;
};

} // namespace

TEST(DBConvertApp, ProductCodeNamesBothEndsAndTheStoresFollowTheObject) {
    TTempConfigHome home;
    struct Case {
        const char* code;
        const char* source;
        const char* dest;
    };
    // Each case pairs a product code with the expected type names of both ends: "MyToOra" gives
    // Mysql and Oracle, "MyToMy" gives Mysql twice, "MyTo" gives only a source and the empty code
    // gives neither.
    for (const Case& c : {Case{"MyToOra", "Mysql", "Oracle"}, Case{"MyToMy", "Mysql", "Mysql"},
                          Case{"MyTo", "Mysql", ""}, Case{"", "", ""}}) {
        SCOPED_TRACE(c.code);
        // Set before Create so that the new app reports this case's code.
        TTestDBApp::Code = QString::fromLatin1(c.code);
        auto app = TConvertApp::Create<TTestDBApp>("/opt/p/Pendrake", {"session=x.uld"});
        EXPECT_EQ(app->SourceDBTypeName(), c.source);
        EXPECT_EQ(app->DestDBTypeName(), c.dest);
        // A factory exists for an end exactly when its expected type name is non-empty.
        EXPECT_EQ(app->SourceDBObjectFactory() != nullptr, *c.source != '\0');
        EXPECT_EQ(app->DestDBObjectFactory() != nullptr, *c.dest != '\0');
        if (app->DestDBObjectFactory() != nullptr) {
            EXPECT_EQ(app->DestDBObjectFactory()->GetDBType(), c.dest);
            // Even with the same type on both ends, as in "MyToMy", the two ends get distinct
            // factory objects.
            EXPECT_NE(app->DestDBObjectFactory(), app->SourceDBObjectFactory());
            // The destination convert factory works on the connection of the destination DB
            // factory, and it has a null connection when there is no destination.
            EXPECT_EQ(app->DestConvertObjectFactory()->GetConnection(),
                      app->DestDBObjectFactory()->GetConnection());
            // The app's destination logon option is the one owned by the destination factory's
            // logon, compared through the TLogonOption base.
            EXPECT_EQ(app->GetDestLogonOption(),
                      static_cast<TLogonOption*>(app->DestDBObjectFactory()->GetLogon()->GetLogonOption()));
        } else {
            EXPECT_EQ(app->GetDestLogonOption(), nullptr);
            EXPECT_EQ(app->DestConvertObjectFactory()->GetConnection(), nullptr);
        }
        // While the app lives, the global stores return the same factory objects as the app.
        EXPECT_EQ(DBGlobalStore::SourceDBObjectFactory(), app->SourceDBObjectFactory());
        EXPECT_EQ(DBGlobalStore::DestDBObjectFactory(), app->DestDBObjectFactory());
        EXPECT_EQ(DBConvertGlobalStore::SourceConvertObjectFactory(), app->SourceConvertObjectFactory());
        EXPECT_EQ(DBConvertGlobalStore::DestConvertObjectFactory(), app->DestConvertObjectFactory());
        EXPECT_TRUE(app->DateTimeAsText());
        EXPECT_EQ(TDBConvertApp::DBConvertInstance(), app.get());
        // Destroying the app empties the global stores, so the next case starts from null.
        app.reset();
        EXPECT_EQ(DBGlobalStore::SourceDBObjectFactory(), nullptr);
        EXPECT_EQ(DBConvertGlobalStore::DestConvertObjectFactory(), nullptr);
    }
    // Once no app is left, DBConvertInstance throws instead of returning null, and its message is
    // matched word for word.
    try {
        TDBConvertApp::DBConvertInstance();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TDBConvertApp not create.");
    }
}

TEST(DBConvertApp, DatabaseInfoOnlyForOpenConnections) {
    TTempConfigHome home;
    TMysqlTestServer server;
    ASSERT_TRUE(GetMysqlTestServer(server));
    TTestDBApp::Code = QStringLiteral("MyToMy");
    auto app = TConvertApp::Create<TTestDBApp>("/opt/p/Pendrake", {"session=x.uld"});
    // Before any logon, both info texts are empty and the system info has no version line.
    EXPECT_EQ(app->GetSourceDBInfo(), "");
    EXPECT_EQ(app->GetDestDBInfo(), "");
    EXPECT_FALSE(app->GetSystemInfo().contains("DB Version"));

    // Only the destination open: its line ends the text, the source has none.
    ASSERT_TRUE(app->DestDBObjectFactory()->GetLogon()->LogonFromParams(MysqlLogonParams(server)));
    // The version is read from the live destination connection, and every expected info line
    // quotes it.
    const QString version = app->DestDBObjectFactory()->GetConnection()->ServerVersion();
    ASSERT_FALSE(version.isEmpty());
    // System info lines are joined with CRLF, and the destination line is last.
    EXPECT_TRUE(app->GetSystemInfo().endsWith("\r\nDest DB Version: " + version));
    EXPECT_FALSE(app->GetSystemInfo().contains("Source DB Version: "));
    EXPECT_EQ(app->GetSourceDBInfo(), "");
    EXPECT_EQ(app->GetDestDBInfo(), "DB Type: Mysql\r\nVersion: " + version);

    // Both ends log on to the same test server, so the source quotes the same version.
    ASSERT_TRUE(app->SourceDBObjectFactory()->GetLogon()->LogonFromParams(MysqlLogonParams(server)));
    EXPECT_EQ(app->GetSourceDBInfo(), "DB Type: Mysql\r\nVersion: " + version);
    // Once both ends are open, the Source line comes directly before the Dest line at the end.
    EXPECT_TRUE(app->GetSystemInfo().endsWith("\r\nSource DB Version: " + version +
                                              "\r\nDest DB Version: " + version));
}
