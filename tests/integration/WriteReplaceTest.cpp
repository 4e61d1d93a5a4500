/*
 * Tests the MySQL writer's Replace load type and write-mode choice against a live database through
 * the shared WriteTest fixture. Tables rsrc and rdst serve as source and target. Some tests
 * connect as a user created with only the given privileges, to show how emptying the target falls
 * back or fails. TearDown drops that user for every host pattern before the base fixture cleans
 * up.
 */
#include "WriteTestSupport.h"
#include "write/UMysqlWriter.h"

namespace {
const QString kSource = QStringLiteral("rsrc");
const QString kTarget = QStringLiteral("rdst");
// Every write mode that TModeWriter is forced into in the zero-row test.
const QStringList kModes = {QStringLiteral("one_by_one"), QStringLiteral("simple_upsert"),
                            QStringLiteral("values_array"), QStringLiteral("batch_operate"),
                            QStringLiteral("loader")};
} // namespace

class WriteReplaceTest : public WriteTest {
protected:
    void TearDown() override {
        // FUser stays empty unless ConnectLimitedUser ran; "if exists" keeps the drop from failing
        // when creation stopped partway.
        if (!FUser.isEmpty()) {
            for (const char* host : {"%", "localhost", "127.0.0.1"}) {
                Exec(QStringLiteral("drop user if exists '%1'@'%2'").arg(FUser, QLatin1String(host)));
            }
        }
        WriteTest::TearDown();
    }

    // A user of this database with only the given privileges, and a connection as that user.
    void ConnectLimitedUser(const QString& privileges) {
        // The process id in the name keeps test processes that run at the same time from sharing
        // or dropping each other's user.
        FUser = QStringLiteral("wrt_lim_%1").arg(QCoreApplication::applicationPid());
        // The same account and grants are made for each host pattern. The grants cover only this
        // test's database.
        for (const char* host : {"%", "localhost", "127.0.0.1"}) {
            const QString account = QStringLiteral("'%1'@'%2'").arg(FUser, QLatin1String(host));
            Exec(QStringLiteral("create user if not exists ") + account +
                 QStringLiteral(" identified by 'pw'"));
            Exec(QStringLiteral("grant ") + privileges + QStringLiteral(" on `") + Database + "`.* to " +
                 account);
        }
        Configure(Limited, FUser, QStringLiteral("pw"), Database);
        Limited.Connect();
    }

    // Uses MakeSource to build rdst with the given number of rows.
    void FillTarget(int rows) { MakeSource(kTarget, rows, {}); }

    QString Count(const QString& table) { return Scalar(QStringLiteral("select count(*) from ") + table); }

    TUniConnection Limited;
    QString FUser;
};

// 45 target rows are replaced by 30 source rows, although the user has no privilege to truncate.
// The connection must also be left with no open transaction.
TEST_F(WriteReplaceTest, ReplaceDeletesWhenTheUserMayNotTruncate) {
    MakeSource(kSource, 30, {});
    FillTarget(45);
    ConnectLimitedUser(QStringLiteral("select, insert, delete"));
    auto target = TargetStruct(kTarget, QStringLiteral("Replace"));
    TMysqlWriter writer;
    writer.SetConnection(&Limited);
    writer.SetTableStruct(target.get());

    const TConvertRun result = Run(writer, kSource);

    EXPECT_EQ(result.Errors, 0) << result.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TableRows(kTarget), TableRows(kSource));
    EXPECT_FALSE(Limited.InTransaction());
}

// Without the delete privilege, BeforeWork throws. Its message starts with the delete statement
// and CRLF, followed by the server's own refusal, and no executor is made. All 45 target rows
// stay.
TEST_F(WriteReplaceTest, ReplaceFailsWithTheDeleteStatementAndTheDatabaseMessage) {
    FillTarget(45);
    ConnectLimitedUser(QStringLiteral("select, insert"));
    auto target = TargetStruct(kTarget, QStringLiteral("Replace"));
    TMysqlWriter writer;
    writer.SetConnection(&Limited);
    writer.SetTableStruct(target.get());

    QString message;
    try {
        writer.BeforeWork();
    } catch (const Exception& e) {
        message = e.Message();
    }

    const QString head = QStringLiteral("delete from `") + Database + QStringLiteral("`.`rdst`\r\n");
    EXPECT_TRUE(message.startsWith(head)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("DELETE command denied to user '") + FUser + "'"))
        << message.toStdString();
    EXPECT_EQ(writer.GetExecutor(), nullptr);
    EXPECT_EQ(Count(kTarget), QStringLiteral("45"));
}

// The target is refilled each round because the previous mode emptied it. An empty source must
// still empty it, without a bad-row file, an open transaction or a remaining executor.
TEST_F(WriteReplaceTest, ZeroSourceRowsStillEmptyTheTableInEveryMode) {
    MakeSource(kSource, 0, {});
    for (const QString& mode : kModes) {
        FillTarget(12);
        auto target = TargetStruct(kTarget, QStringLiteral("Replace"));
        TModeWriter writer(mode);
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());
        const TConvertRun result = Run(writer, kSource);
        EXPECT_EQ(result.Rows, 0) << mode.toStdString();
        EXPECT_EQ(result.Errors, 0) << mode.toStdString() << result.Messages.join('\n').toStdString();
        EXPECT_EQ(Count(kTarget), QStringLiteral("0")) << mode.toStdString();
        EXPECT_TRUE(result.BadFile.isEmpty()) << mode.toStdString();
        EXPECT_FALSE(Connection().InTransaction()) << mode.toStdString();
        EXPECT_EQ(writer.GetExecutor(), nullptr) << mode.toStdString();
    }
}

// rdst comes from MakeTable, while rplain has only int, text and datetime columns. rdst gets
// one_by_one for both load types. rplain gets values_array for Append and for Replace in either
// case, and one_by_one for Update and Upsert.
TEST_F(WriteReplaceTest, MysqlWriterChoosesTheStrategyByBlobAndLoadType) {
    MakeTable(kTarget);
    Exec(QStringLiteral("drop table if exists rplain"));
    Exec(QStringLiteral("create table rplain (id int primary key, note text, made datetime)"));
    const struct {
        const char* table;
        const char* loadType;
        const char* mode;
    } cases[] = {
        {"rdst", "Append", "one_by_one"},     {"rdst", "Replace", "one_by_one"},
        {"rplain", "Append", "values_array"}, {"rplain", "REPLACE", "values_array"},
        {"rplain", "Update", "one_by_one"},   {"rplain", "Upsert", "one_by_one"},
    };
    for (const auto& c : cases) {
        auto target = TargetStruct(QString::fromLatin1(c.table), QString::fromLatin1(c.loadType));
        TMysqlWriter writer;
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());
        writer.SetWriteMode();
        EXPECT_EQ(writer.GetWriteMode(), QString::fromLatin1(c.mode)) << c.table << " " << c.loadType;
        // IsBatchWrite is true only for values_array.
        EXPECT_EQ(writer.IsBatchWrite(), writer.GetWriteMode() == QLatin1String("values_array"));
    }
    // An unknown mode name still yields the one-by-one executor.
    EXPECT_EQ(TUniDBWriter::CreateExecutor(QStringLiteral("bulk"))->ClassName(),
              QStringLiteral("TOneByOneExecutor"));
    TModeWriter unknown(QStringLiteral("bulk"));
    unknown.SetWriteMode();
    EXPECT_FALSE(unknown.IsBatchWrite()); // its failed rows must reach the bad-row file one by one
}

// Emptying FieldNames must stop BeforeWork before the Replace empties the target, so its 5 rows
// stay.
TEST_F(WriteReplaceTest, NoFieldsIsRefusedBeforeAnyWork) {
    FillTarget(5);
    auto target = TargetStruct(kTarget, QStringLiteral("Replace"));
    target->FieldNames.Clear();
    TMysqlWriter writer;
    writer.SetConnection(&Connection());
    writer.SetTableStruct(target.get());
    QString message;
    try {
        writer.BeforeWork();
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("FieldNames is not init."));
    EXPECT_EQ(Count(kTarget), QStringLiteral("5"));
}
