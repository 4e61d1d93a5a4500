// The SSH tunnel against the private sshd and MariaDB: forwarding, reconnects, shutdown, the
// host-key check, authentication errors and the local port search.

#include "core/UException.h"
#include "integration/SshTestSupport.h"
#include "logon/USSHLocalPort.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {
// 64 MB in rows of 1 KB, made by the server itself: the id and SHA-512 of the id in hex, eight times.
constexpr int LargeRows = 65536;
// seq_1_to_65536 is a MariaDB sequence table that yields ids 1 to 65536. Each payload is the 128
// hex digits of SHA-512 repeated 8 times, which is 1024 bytes, so all rows together carry 64 MiB.
const QByteArray LargeRowsSql = "SELECT seq, REPEAT(SHA2(seq, 512), 8) FROM seq_1_to_65536";
// A checksum of rows as the server computes it: the sum of the first 40 bits of MD5("id:payload").
QByteArray ServerSum(const QByteArray& id, const QByteArray& payload, const QByteArray& from) {
    // MD5s "id:payload", keeps the first 10 hex digits (40 bits), converts them from base 16 to
    // decimal and sums them. Terms of 40 bits over 65536 rows stay within 56 bits, far below the
    // UNSIGNED limit.
    return "SELECT SUM(CAST(CONV(LEFT(MD5(CONCAT(" + id + ", ':', " + payload +
           ")), 10), 16, 10) AS UNSIGNED)) FROM " + from;
}
// The server's sum over the generated rows, computed without sending the rows. It is the reference
// that the streamed and uploaded sums must equal.
const QByteArray LargeRowsSum = ServerSum("seq", "REPEAT(SHA2(seq, 512), 8)", "seq_1_to_65536");

// The same checksum on this side.
class TRowSum {
public:
    // The hash object is reused between rows, so it is reset first. It then hashes id, ":" and
    // payload as one input, just as CONCAT does on the server.
    void Add(const char* id, qsizetype idLength, const char* payload, qsizetype payloadLength) {
        FHash.reset();
        FHash.addData(QByteArrayView(id, idLength));
        FHash.addData(QByteArrayView(":"));
        FHash.addData(QByteArrayView(payload, payloadLength));
        // Takes the first 10 hex digits of the digest. A digest starting "0123456789ab" adds
        // 0x0123456789.
        FSum += FHash.result().toHex().left(10).toULongLong(nullptr, 16);
    }
    // Decimal text, so it compares directly with the server's SUM as Scalar returns it.
    QString Text() const { return QString::number(FSum); }

private:
    QCryptographicHash FHash{QCryptographicHash::Md5};
    quint64 FSum = 0;
};

// What a client saw of the large rows.
struct TStreamed {
    int rows = 0;
    // Stays true only while every row's id equals its position 1, 2, 3 and so on. Once false it
    // stays false.
    bool inOrder = true;
    QString sum;
    // mysql_errno after the fetch loop. Zero means the rows ended normally rather than breaking
    // off.
    unsigned error = 0;
    QString message;
};

// Streams the large rows (mysql_use_result: nothing is held back by the client); interrupt runs once
// after the first 2000 rows.
TStreamed StreamLargeRows(TTestMysqlClient& client, const std::function<void()>& interrupt = {}) {
    TStreamed seen;
    TRowSum sum;
    // When the query fails, only the error fields are filled and rows stays 0.
    if (!client.Exec(LargeRowsSql)) {
        seen.error = mysql_errno(client.Handle());
        seen.message = client.Error();
        return seen;
    }
    // mysql_use_result reads rows from the socket as they are fetched, so a break in the stream
    // shows up partway through instead of after everything is buffered.
    MYSQL_RES* result = mysql_use_result(client.Handle());
    // mysql_fetch_row returns null both at the end and on an error. The errno read after the loop
    // tells the two apart.
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        ++seen.rows;
        // The id is parsed with its length from mysql_fetch_lengths, so a lost or repeated row
        // clears inOrder for good.
        seen.inOrder = seen.inOrder && QByteArray(row[0], lengths[0]).toInt() == seen.rows;
        sum.Add(row[0], lengths[0], row[1], lengths[1]);
        // Runs exactly once, when 2000 rows have already arrived, so callers can check that more
        // than that were seen.
        if (seen.rows == 2000 && interrupt) {
            interrupt();
        }
    }
    seen.error = mysql_errno(client.Handle());
    seen.message = client.Error();
    seen.sum = sum.Text();
    mysql_free_result(result);
    return seen;
}

// The large rows again, as a LOAD DATA LOCAL stream made on the fly ("id<TAB>payload" lines).
class TLoadDataSource {
public:
    // Registers the static callbacks with this object as user data. The client calls Init, Read
    // and End when the server asks for the file of a LOAD DATA LOCAL statement.
    void Install(MYSQL* mysql) { mysql_set_local_infile_handler(mysql, Init, Read, End, Error, this); }
    QString Sum() const { return FSum.Text(); }

private:
    // Passes the source object on as Read's state. The file name the statement gives is ignored.
    static int Init(void** state, const char*, void* self) {
        *state = self;
        return 0;
    }
    static int Read(void* state, char* buffer, unsigned int length) {
        auto* self = static_cast<TLoadDataSource*>(state);
        unsigned int filled = 0;
        while (filled < length) {
            if (self->FOffset == self->FLine.size()) {
                if (self->FNext > LargeRows) {
                    break;
                }
                self->MakeLine(self->FNext++);
            }
            const auto n = static_cast<unsigned int>(
                std::min<qsizetype>(length - filled, self->FLine.size() - self->FOffset));
            std::memcpy(buffer + filled, self->FLine.constData() + self->FOffset, n);
            self->FOffset += n;
            filled += n;
        }
        return static_cast<int>(filled);
    }
    static void End(void*) {}
    // Gives the client a message and error number to report if one of the callbacks fails.
    static int Error(void*, char* message, unsigned int length) {
        qstrncpy(message, "generator failed", length);
        return 2000;
    }
    // Builds "id<TAB>payload\n" with the same payload the server query makes, and adds it to FSum
    // as it is made. The source's sum therefore covers exactly the lines produced. For id 7 the
    // payload is SHA-512("7") in hex, repeated 8 times.
    void MakeLine(int id) {
        const QByteArray key = QByteArray::number(id);
        const QByteArray payload =
            QCryptographicHash::hash(key, QCryptographicHash::Sha512).toHex().repeated(8);
        FSum.Add(key.constData(), key.size(), payload.constData(), payload.size());
        FLine = key + '\t' + payload + '\n';
        FOffset = 0;
    }

    // The next id to generate, starting at 1 like seq_1_to_65536.
    int FNext = 1;
    QByteArray FLine;
    qsizetype FOffset = 0;
    TRowSum FSum;
};

// Each test gets its own tunnel to the private sshd and database. The confirm handler records
// every prompt text and answers with FAcceptKey, so tests can count prompts and choose to accept
// or refuse.
class SshTunnelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetSshTestServer(FSsh));
        ASSERT_TRUE(GetMysqlTestServer(FDb));
        FTunnel = std::make_unique<TSSHConnection>();
        SetUpTunnel(*FTunnel, FSsh, FDb);
        FTunnel->SetHostKeyConfirm([this](const TSSHHostKeyInfo&, const QString& text) {
            FConfirmTexts << text;
            return FAcceptKey;
        });
    }

    // Connect reports failure by throwing Exception. The message is returned, and an empty string
    // means success.
    QString ConnectError() {
        try {
            FTunnel->Connect();
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    // Returns an empty string when the known_hosts file cannot be opened, which the tests read as
    // no key stored.
    QString KnownHosts() const {
        QFile file(FTunnel->KnownHostsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TTempConfigHome FHome; // before the tunnel: its known_hosts file lives there
    TSshTestServer FSsh;
    TMysqlTestServer FDb;
    std::unique_ptr<TSSHConnection> FTunnel;
    // Every host-key prompt shown, in order.
    QStringList FConfirmTexts;
    // The handler's answer. A test may change it between connects.
    bool FAcceptKey = true;
};

TEST_F(SshTunnelTest, CarriesLargeStatementsAndResultsBothWays) {
    ASSERT_EQ(ConnectError(), QString());
    ASSERT_TRUE(FTunnel->Connected());
    TTestMysqlClient client;
    // Connecting to the tunnel's local port sends every byte through the SSH channel.
    ASSERT_TRUE(client.Connect(FDb, FTunnel->LocalPort)) << client.Error().toStdString();
    ASSERT_TRUE(client.Exec("DROP TABLE IF EXISTS ssh_rows"));
    ASSERT_TRUE(client.Exec("CREATE TABLE ssh_rows (id INT PRIMARY KEY, payload TEXT)"));
    // One statement of about 3 MB: more than the channel window, so the sender has to wait for it.
    QByteArray insert = "INSERT INTO ssh_rows VALUES ";
    // Rows 1 to 3000 of 1000 letters each, cycling by id; id 1 gives 'b' because 1 % 26 is 1. That
    // makes about 3 MB in one statement.
    for (int id = 1; id <= 3000; ++id) {
        insert += (id > 1 ? ",(" : "(") + QByteArray::number(id) + ",'" +
                  QByteArray(1000, char('a' + id % 26)) + "')";
    }
    ASSERT_TRUE(client.Exec(insert)) << client.Error().toStdString();
    // Reading every row back streams about 3 MB through the channel towards the client.
    ASSERT_TRUE(client.Exec("SELECT id, payload FROM ssh_rows ORDER BY id"));
    MYSQL_RES* result = mysql_use_result(client.Handle());
    ASSERT_NE(result, nullptr);
    int rows = 0;
    qint64 bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        ++rows;
        const unsigned long* lengths = mysql_fetch_lengths(result);
        bytes += static_cast<qint64>(lengths[1]);
        // The rows are ordered by id, so the nth row must carry id n.
        EXPECT_EQ(QByteArray(row[0]).toInt(), rows);
    }
    mysql_free_result(result);
    EXPECT_EQ(rows, 3000);
    // Only payload bytes are counted: 3000 rows of 1000 bytes each.
    EXPECT_EQ(bytes, 3000 * 1000);
    // The tunnel recorded no error while forwarding.
    EXPECT_EQ(FTunnel->LastForwardError(), QString());
}

TEST_F(SshTunnelTest, SixtyFourMegabytesArriveIntactInBothDirections) {
    ASSERT_EQ(ConnectError(), QString());
    TTestMysqlClient client;
    const unsigned int on = 1;
    // LOAD DATA LOCAL must be enabled on the client before it connects.
    mysql_options(client.Handle(), MYSQL_OPT_LOCAL_INFILE, &on);
    ASSERT_TRUE(client.Connect(FDb, FTunnel->LocalPort)) << client.Error().toStdString();

    // The server computes the reference sum first, and it is used for both directions.
    const QString expected = client.Scalar(LargeRowsSum);
    const TStreamed down = StreamLargeRows(client);
    EXPECT_EQ(down.error, 0u) << down.message.toStdString();
    EXPECT_EQ(down.rows, LargeRows);
    EXPECT_TRUE(down.inOrder);
    EXPECT_EQ(down.sum, expected);

    // The same rows the other way: a LOAD DATA LOCAL stream of 64 MB into a table.
    ASSERT_TRUE(client.Exec("DROP TABLE IF EXISTS ssh_upload"));
    ASSERT_TRUE(client.Exec("CREATE TABLE ssh_upload (id INT PRIMARY KEY, payload TEXT)"));
    TLoadDataSource source;
    source.Install(client.Handle());
    // The source's Init ignores the file name 'rows'. The default tab and newline format matches
    // the lines MakeLine produces.
    ASSERT_TRUE(client.Exec("LOAD DATA LOCAL INFILE 'rows' INTO TABLE ssh_upload"))
        << client.Error().toStdString();
    EXPECT_EQ(client.Scalar("SELECT COUNT(*) FROM ssh_upload"), QString::number(LargeRows));
    // The server's sum over the stored table equals the generated one. Together with the next
    // check, this shows the upload carried the same 64 MB as the download.
    EXPECT_EQ(client.Scalar(ServerSum("id", "payload", "ssh_upload")), source.Sum());
    EXPECT_EQ(source.Sum(), expected);
    EXPECT_TRUE(client.Exec("DROP TABLE ssh_upload"));
    EXPECT_EQ(FTunnel->LastForwardError(), QString());
}

TEST_F(SshTunnelTest, DatabaseClosingTheChannelMidStreamEndsOnlyThatConnection) {
    ASSERT_EQ(ConnectError(), QString());
    TTestMysqlClient client;
    ASSERT_TRUE(client.Connect(FDb, FTunnel->LocalPort)) << client.Error().toStdString();
    const QString id = client.Scalar("SELECT CONNECTION_ID()");
    TTestMysqlClient killer; // directly, not through the tunnel
    ASSERT_TRUE(killer.Connect(FDb, FDb.port)) << killer.Error().toStdString();

    // After 2000 rows, KILL on the direct connection ends the server session that is being read
    // through the tunnel.
    const TStreamed seen = StreamLargeRows(client, [&] { EXPECT_TRUE(killer.Exec("KILL " + id.toUtf8())); });
    EXPECT_NE(seen.error, 0u) << "the client must see the broken result, not a short one";
    // At least the 2000 rows that arrived before the interrupt, and fewer than all of them.
    EXPECT_GE(seen.rows, 2000);
    EXPECT_LT(seen.rows, LargeRows);
    EXPECT_TRUE(seen.inOrder);

    // The server closed that channel only: the tunnel forwards new connections.
    EXPECT_TRUE(FTunnel->Connected());
    TTestMysqlClient next;
    ASSERT_TRUE(next.Connect(FDb, FTunnel->LocalPort)) << next.Error().toStdString();
    EXPECT_EQ(next.Scalar("SELECT 40 + 2"), QStringLiteral("42"));
    EXPECT_EQ(FTunnel->LastForwardError(), QString());
}

// A run logs on, closes and logs on again, then asks a few small questions: each new connection and
// each answer must come without waiting for the delayed acknowledgement the SSH server's Nagle
// would otherwise hold its small packets for (40 ms and more nearly every time). Most rounds, not
// all, must be quick, so a busy machine does not fail it.
TEST_F(SshTunnelTest, NewConnectionsAndSmallAnswersDoNotWaitForDelayedAcknowledgements) {
    ASSERT_EQ(ConnectError(), QString());
    {
        TTestMysqlClient warmUp; // the server's first channel also waits for its own start-up
        ASSERT_TRUE(warmUp.Connect(FDb, FTunnel->LocalPort)) << warmUp.Error().toStdString();
    }
    // Each round is timed from connect through three one-row questions.
    constexpr int Rounds = 6;
    QList<qint64> milliseconds;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        TTestMysqlClient client;
        ASSERT_TRUE(client.Connect(FDb, FTunnel->LocalPort)) << client.Error().toStdString();
        for (int question = 0; question < 3; ++question) {
            ASSERT_EQ(client.Scalar("SELECT " + QByteArray::number(question) + " + 1"),
                      QString::number(question + 1));
        }
        milliseconds << timer.elapsed();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    QString seen;
    for (const qint64 ms : milliseconds) {
        seen += QString::number(ms) + QLatin1Char(' ');
    }
    // After sorting, index 3 of 6 must be under 35 ms. That lets up to two slow rounds pass, e.g.
    // 8 9 10 11 60 90.
    EXPECT_LT(milliseconds[Rounds / 2], 35)
        << "milliseconds of each connect and three questions: " << seen.toStdString();
}

TEST_F(SshTunnelTest, SshServerKilledMidStreamFailsTheReadAndReleasesTheListener) {
    ASSERT_EQ(ConnectError(), QString());
    const int port = FTunnel->LocalPort;
    TTestMysqlClient client;
    ASSERT_TRUE(client.Connect(FDb, port)) << client.Error().toStdString();

    // Kills the sshd processes serving this process's connections to the SSH port, partway through
    // the stream. A count above 0 proves one was found.
    const TStreamed seen = StreamLargeRows(
        client, [&] { EXPECT_GT(KillSshServerOf(QStringLiteral("/proc/self"), FSsh.port), 0); });
    EXPECT_NE(seen.error, 0u);
    EXPECT_LT(seen.rows, LargeRows);
    EXPECT_TRUE(seen.inOrder);

    QElapsedTimer timer;
    timer.start();
    // Polls for up to 5 seconds in 20 ms steps until the tunnel notices the loss.
    while (FTunnel->Connected() && timer.elapsed() < 5000) {
        QThread::msleep(20);
    }
    EXPECT_FALSE(FTunnel->Connected());
    EXPECT_TRUE(
        FTunnel->LastForwardError().startsWith(QStringLiteral("The SSH connection to the server was lost")))
        << FTunnel->LastForwardError().toStdString();
    // Losing the SSH server also closes the local listener, so a later client cannot connect on
    // the old port.
    EXPECT_FALSE(SomethingListensOn(port));
    TTestMysqlClient late;
    EXPECT_FALSE(late.Connect(FDb, port));
}

TEST_F(SshTunnelTest, SecondConnectClosesTheFirstTunnelAndReusesItsPort) {
    // The default local port of a fresh tunnel.
    EXPECT_EQ(FTunnel->LocalPort, 4217);
    // Away from 4217, where tunnels of tests running in parallel could take the port in between.
    FTunnel->LocalPort = FreeLoopbackPort();
    ASSERT_EQ(ConnectError(), QString());
    const int firstPort = FTunnel->LocalPort;
    TTestMysqlClient first;
    ASSERT_TRUE(first.Connect(FDb, firstPort)) << first.Error().toStdString();
    EXPECT_EQ(first.Scalar("SELECT 1 + 1"), QStringLiteral("2"));

    // A second Connect while the first tunnel is still up.
    ASSERT_EQ(ConnectError(), QString());
    EXPECT_EQ(FTunnel->LocalPort, firstPort);
    EXPECT_TRUE(first.Scalar("SELECT 1").startsWith(QStringLiteral("<error"))) << "old channel still open";
    TTestMysqlClient second;
    ASSERT_TRUE(second.Connect(FDb, FTunnel->LocalPort)) << second.Error().toStdString();
    EXPECT_EQ(second.Scalar("SELECT DATABASE()"), FDb.database);
    // The one prompt is from the first connect, when the key was still unknown.
    EXPECT_EQ(FConfirmTexts.size(), 1) << "a stored key is not asked for again";
}

TEST_F(SshTunnelTest, NothingListensAfterDisconnect) {
    ASSERT_EQ(ConnectError(), QString());
    const int port = FTunnel->LocalPort;
    TTestMysqlClient client;
    ASSERT_TRUE(client.Connect(FDb, port)) << client.Error().toStdString();
    ASSERT_TRUE(SomethingListensOn(port));

    FTunnel->Disconnect();
    EXPECT_FALSE(FTunnel->Connected());
    EXPECT_FALSE(SomethingListensOn(port));
    // The client's open connection breaks along with the tunnel.
    EXPECT_TRUE(client.Scalar("SELECT 1").startsWith(QStringLiteral("<error")));
    // Destroys the already disconnected tunnel within the test, so its destructor runs after
    // Disconnect.
    FTunnel.reset();
}

TEST_F(SshTunnelTest, WrongPasswordNamesUserAndServerButNotThePassword) {
    // The wrong password contains the right one. The check below therefore also proves the wrong
    // one is absent.
    FTunnel->Password = QStringLiteral("wrong-") + FSsh.password;
    const QString message = ConnectError();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("SSH server %1:%2 did not accept the password of user \"%3\"")
                               .arg(FSsh.host)
                               .arg(FSsh.port)
                               .arg(FSsh.user)))
        << message.toStdString();
    EXPECT_FALSE(message.contains(FSsh.password));
    EXPECT_FALSE(FTunnel->Connected());
    // A failed logon leaves no listener on the local port.
    EXPECT_FALSE(SomethingListensOn(FTunnel->LocalPort));
}

// A logon begun in the background is what Connect finishes, with its errors; one begun with other
// settings is dropped; a tunnel that may ask about its host key begins nothing.
TEST_F(SshTunnelTest, BegunLogonIsFinishedByConnectOrDropped) {
    EXPECT_FALSE(FTunnel->StartConnect()) << "a host-key question must stay on the caller's thread";
    ASSERT_EQ(ConnectError(), QString()); // stores the key
    FTunnel->Disconnect();
    // The key is stored now and no handler is set, so StartConnect may begin a logon in the
    // background.
    FTunnel->SetHostKeyConfirm({});
    FTunnel->LocalPort = FreeLoopbackPort();

    ASSERT_TRUE(FTunnel->StartConnect());
    // Connect finishes the logon that StartConnect began.
    ASSERT_EQ(ConnectError(), QString());
    TTestMysqlClient client;
    ASSERT_TRUE(client.Connect(FDb, FTunnel->LocalPort)) << client.Error().toStdString();
    EXPECT_EQ(client.Scalar("SELECT 1 + 1"), QStringLiteral("2"));

    const QString refused = QStringLiteral("SSH server %1:%2 did not accept the password of user \"%3\"")
                                .arg(FSsh.host)
                                .arg(FSsh.port)
                                .arg(FSsh.user);
    const QString right = FTunnel->Password;
    FTunnel->Password = QStringLiteral("wrong");
    ASSERT_TRUE(FTunnel->StartConnect());
    // The error of a logon begun with the wrong password is raised by Connect.
    EXPECT_TRUE(ConnectError().startsWith(refused));
    EXPECT_FALSE(FTunnel->Connected());

    ASSERT_TRUE(FTunnel->StartConnect());
    // The password changes between StartConnect and Connect. Success shows that the logon begun
    // with "wrong" was dropped and a new one made with the right password.
    FTunnel->Password = right;
    EXPECT_EQ(ConnectError(), QString()) << "the begun logon with the old password was used";
    EXPECT_TRUE(FTunnel->Connected());

    ASSERT_TRUE(FTunnel->StartConnect());
    // Disconnect also ends a logon that was begun but not finished, leaving nothing connected or
    // listening.
    FTunnel->Disconnect();
    EXPECT_FALSE(FTunnel->Connected());
    EXPECT_FALSE(SomethingListensOn(FTunnel->LocalPort));
}

TEST_F(SshTunnelTest, UnknownHostKeyIsRefusedWithoutConfirmation) {
    FTunnel->SetHostKeyConfirm({});
    const QString message = ConnectError();
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("The authenticity of SSH server %1:%2").arg(FSsh.host).arg(FSsh.port)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(FSsh.fingerprint)) << message.toStdString();
    EXPECT_FALSE(FTunnel->Connected());
    // A refused key is never written to known_hosts.
    EXPECT_EQ(KnownHosts(), QString());
}

TEST_F(SshTunnelTest, UnknownHostKeyIsStoredOnlyWhenConfirmed) {
    FAcceptKey = false;
    // The handler answers false, so the message reports the key as not accepted and nothing is
    // stored.
    EXPECT_TRUE(ConnectError().contains(QStringLiteral("was not accepted")));
    EXPECT_EQ(KnownHosts(), QString());

    FAcceptKey = true;
    ASSERT_EQ(ConnectError(), QString());
    // Two prompts: the refused one and then the accepted one.
    ASSERT_EQ(FConfirmTexts.size(), 2);
    EXPECT_EQ(FConfirmTexts[1], QStringLiteral("The authenticity of server can not be verified.\r\n"
                                               "Fingerprint for the key received from server: %1.\r\n"
                                               "Key length: 256 bits.\r\n"
                                               "Are you sure you want to continue connecting?")
                                    .arg(FSsh.fingerprint));
    // The stored entry uses the bracketed host with its port, followed by the key type.
    EXPECT_TRUE(
        KnownHosts().startsWith(QStringLiteral("[%1]:%2 ssh-ed25519 ").arg(FSsh.host).arg(FSsh.port)));

    // Stored now: a tunnel without any confirmation connects.
    FTunnel->SetHostKeyConfirm({});
    EXPECT_EQ(ConnectError(), QString());
}

TEST_F(SshTunnelTest, ChangedHostKeyIsRefusedEvenWhenConfirmationWouldAccept) {
    QFile file(FTunnel->KnownHostsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes an ed25519 entry for the server's host and port whose key the test expects to differ
    // from the server's.
    file.write(
        QStringLiteral(
            "[%1]:%2 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIDCXGuBy0Ez5G2kwW9eDQq2yuWr2va9LeIc8kDJEaHOR\n")
            .arg(FSsh.host)
            .arg(FSsh.port)
            .toUtf8());
    file.close();
    const QString message = ConnectError();
    EXPECT_TRUE(message.contains(QStringLiteral("does not match the key stored")) &&
                message.contains(FSsh.fingerprint))
        << message.toStdString();
    // A stored key that differs is refused before any prompt, even though the handler would
    // accept.
    EXPECT_TRUE(FConfirmTexts.isEmpty());
    EXPECT_FALSE(FTunnel->Connected());
}

TEST_F(SshTunnelTest, AllTwentyLocalPortsBusy) {
    TBusyPorts busy(TSSHConnection::LocalPortProbes);
    ASSERT_EQ(busy.Count(), TSSHConnection::LocalPortProbes);
    // Every port the search may try, from Base on, is held by busy, so Connect finds no free one.
    FTunnel->LocalPort = busy.Base();
    EXPECT_EQ(ConnectError(), QStringLiteral("Can not use SSH tunneling: bing listen port error."));
    EXPECT_FALSE(FTunnel->Connected());
}

// The port search alone: the first port that can be bound wins, twenty are tried.
TEST(SshLocalPort, FirstFreePortWithinTwentyProbes) {
    struct Case {
        int busy;
        int expectedOffset; // -1: all taken
    };
    // busy is the number of leading ports kept taken. With {19, 19}, ports Base to Base+18 stay
    // busy and the search lands on Base+19, the last of twenty. With {20, -1}, every port is taken
    // and the call throws.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{19, 19}, Case{20, -1}}) {
        SCOPED_TRACE(c.busy);
        TBusyPorts busy(20);
        ASSERT_EQ(busy.Count(), 20);
        // Keep frees every port after the first c.busy, leaving the rest open for the search.
        busy.Keep(c.busy);
        int port = busy.Base();
        if (c.expectedOffset < 0) {
            EXPECT_THROW(ListenOnFreeLocalPort(port, 20), Exception);
            continue;
        }
        // ListenOnFreeLocalPort receives port by reference and sets it to the port it bound, which
        // the next line checks.
        const int fd = ListenOnFreeLocalPort(port, 20);
        EXPECT_EQ(port, busy.Base() + c.expectedOffset);
        EXPECT_TRUE(SomethingListensOn(port));
        // Closes the bound listener, so the next case's ports can be taken again.
        close(fd);
    }
}
} // namespace
