// Passwords kept off the command line: from PENDRAKE_MYSQL_PASSWORD / PENDRAKE_ORACLE_PASSWORD or from
// mysql_password_file= / oracle_password_file=, a file others can read being refused before any logon.

#include "CmdLineFixture.h"

namespace {
// Takes the list by value, so the caller's list is unchanged, and drops every entry starting with
// prefix; for example {"a=1", "mysql_password=x"} with prefix "mysql_password=" gives {"a=1"}.
QStringList Without(QStringList params, const QString& prefix) {
    params.removeIf([&](const QString& p) { return p.startsWith(prefix); });
    return params;
}
} // namespace

TEST_F(CmdLineTest, PasswordsFromEnvironmentOrOwnerOnlyFile) {
    FakeScript(R"({"users": [{"user": "scott", "password": "tiger"}]})");
    WriteFile("check.sql", "SELECT 1;\n");
    // The trailing "\n" here and the "\r\n" in oracle.pw must not end up in the password, since
    // the "files" case expects a successful logon.
    WriteFile("mysql.pw", Server.password.toUtf8() + "\n");
    WriteFile("oracle.pw", "tiger\r\n");
    WriteFile("open.pw", "tiger\n");
    WriteFile("empty.pw", "");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Mode 0600. empty.pw needs it too, so that it gets past the permission check and reaches the
    // empty-file error.
    for (const char* name : {"mysql.pw", "oracle.pw", "empty.pw"}) {
        ASSERT_TRUE(QFile::setPermissions(Path(name), ownerOnly));
    }
    // Group and other read bits make open.pw the file the run must refuse.
    ASSERT_TRUE(
        QFile::setPermissions(Path("open.pw"), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // The logon parameters with both password parameters removed, plus the SQL file to run.
    const QStringList noPasswords = Without(Without(LogonParams(), "mysql_password="), "oracle_password=")
                                    << "source_sql=" + Path("check.sql");
    const QStringList mysqlFile = {"mysql_password_file=" + Path("mysql.pw")};
    const QStringList oracleFile = {"oracle_password_file=" + Path("oracle.pw")};
    const QString refused =
        "error: password file \"" + Path("open.pw") +
        "\" can be read by other users; make it readable by its owner only (chmod 600 \"" + Path("open.pw") +
        "\")";
    struct Case {
        const char* name;
        QStringList args;
        QString mysqlEnv;
        QString oracleEnv;
        QString error; // start of the standard error's first line; empty for success
    };
    // The two "wrong" environment values make success prove that a parameter or file wins over the
    // environment. The last case checks only the "error: " prefix.
    const Case cases[] = {
        {"environment", noPasswords, Server.password, "tiger", ""},
        {"empty parameters, environment", noPasswords + QStringList{"mysql_password=", "oracle_password="},
         Server.password, "tiger", ""},
        {"files", noPasswords + mysqlFile + oracleFile, "", "", ""},
        {"parameter before environment", LogonParams() << "source_sql=" + Path("check.sql"), "wrong", "wrong",
         ""},
        {"file before environment", noPasswords + mysqlFile + oracleFile, "wrong", "wrong", ""},
        {"file readable by others",
         noPasswords + mysqlFile + QStringList{"oracle_password_file=" + Path("open.pw")}, "", "", refused},
        {"empty file", noPasswords + mysqlFile + QStringList{"oracle_password_file=" + Path("empty.pw")}, "",
         "", "error: password file \"" + Path("empty.pw") + "\" is empty"},
        {"missing file", noPasswords + QStringList{"mysql_password_file=" + Path("none.pw")}, "", "tiger",
         "error: Cannot open password file \"" + Path("none.pw") + "\": "},
        {"password and file", LogonParams() + oracleFile << "source_sql=" + Path("check.sql"), "", "",
         "error: give either oracle_password or oracle_password_file, not both"},
        {"no password anywhere", noPasswords, "", "", "error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log so that FakeLog sees only this case's logons.
        QFile::remove(Path("fake.log"));
        // Reset on every case so variables never leak between cases; an empty field leaves the
        // variable unset rather than set to "".
        ExtraEnv = QProcessEnvironment();
        if (!c.mysqlEnv.isEmpty()) {
            ExtraEnv.insert("PENDRAKE_MYSQL_PASSWORD", c.mysqlEnv);
        }
        if (!c.oracleEnv.isEmpty()) {
            ExtraEnv.insert("PENDRAKE_ORACLE_PASSWORD", c.oracleEnv);
        }
        const TRunResult r = Run(c.args);
        if (c.error.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(r.err, "");
            // Exactly one logon with the fake script's scott user, so the password was found once
            // and accepted.
            EXPECT_EQ(FakeLog("logon"), QStringList({"logon user=scott mode=normal credentials=rdbms"}));
        } else {
            EXPECT_EQ(r.exitCode, 1);
            // Only a prefix is compared because some messages, such as the missing-file one, end
            // with a system reason.
            EXPECT_TRUE(r.err.startsWith(c.error)) << r.err.toStdString();
            // A refused password source stops the run before any logon.
            EXPECT_EQ(FakeLog("logon"), QStringList());
        }
    }
}
