// Drives the engine for bench/run.sh:
//
//   pendrake_bench read TABLE
//       reads the whole table through the row reader, every value as text, and prints the rows and
//       characters seen (server from PENDRAKE_MYSQL_HOST/PORT/USER/PASSWORD/DATABASE);
//   pendrake_bench copy DEST MODE session=FILE [logfile=FILE]
//       runs a saved session like the command line does, with DEST ("Mysql" or "Oracle") as the
//       destination type and the destination writer's strategy forced to MODE ("values_array",
//       "loader", "one_by_one", "batch_operate"; "default" keeps the writer's own choice);
//   pendrake_bench tunnel DESTPORT
//       opens the SSH tunnel to DESTPORT at the SSH host (PENDRAKE_SSH_HOST/PORT/USER/PASSWORD; the
//       host key must have the fingerprint PENDRAKE_SSH_HOSTKEY_FINGERPRINT), prints "port=N" for its
//       local end and forwards until standard input closes, so other programs can be timed through it.
//
// The product's own command line always writes into Oracle with one statement per row; the copy
// command exists so the other strategies and a MySQL destination can be timed through the same
// executor, without changing the product.

#include "BenchConnection.h"
#include "app/UAppInit.h"
#include "app/UVeltrix.h"
#include "core/UException.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "logon/USSHConnection.h"
#include "read/UUniDBReader.h"
#include "session/UConvertGlobalStore.h"
#include "write/UMysqlWriter.h"
#include "write/UOracleWriter.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QString& ForcedMode() {
    static QString mode;
    return mode;
}

// A destination writer with the strategy given on the command line.
template <class TWriter> class TForcedModeWriter : public TWriter {
public:
    void SetWriteMode() override {
        TWriter::SetWriteMode();
        if (!ForcedMode().isEmpty()) {
            this->WriteMode = ForcedMode();
        }
    }
};

// The conversion application with the destination type chosen on the command line.
class TBenchApp : public TVeltrix {
public:
    static inline QString Code;
    QString ProductCode() const override { return Code; }

protected:
    friend class TConvertApp;
    using TVeltrix::TVeltrix;
};

int Usage() {
    std::fprintf(stderr, "usage: pendrake_bench read TABLE\n"
                         "       pendrake_bench copy Mysql|Oracle MODE session=FILE [logfile=FILE]\n"
                         "       pendrake_bench tunnel DESTPORT\n");
    return 2;
}

int Read(const QString& table) {
    ConvertGlobalStore::SetDateTimeAsText(true); // as the conversion application reads
    TUniConnection connection;
    ConnectFromEnvironment(connection);

    TUniDBReader reader;
    reader.SetConnection(&connection);
    reader.SourceType = QStringLiteral("Table");
    reader.TableName = table;
    reader.Sql = QStringLiteral("select * from ") + table;
    reader.Open();
    const int fields = reader.GetFieldCount();
    qint64 rows = 0;
    qint64 characters = 0;
    for (; reader.HasNext(); reader.Next()) {
        for (int i = 0; i < fields; ++i) {
            characters += reader.FilteredValue(i).size();
        }
        ++rows;
    }
    reader.Close();
    std::printf("rows=%lld characters=%lld\n", static_cast<long long>(rows),
                static_cast<long long>(characters));
    return 0;
}

int Copy(const QString& dest, const QString& mode, const QStringList& params) {
    TBenchApp::Code = QStringLiteral("MyTo") +
                      (dest == QLatin1String("Mysql") ? QStringLiteral("My") : QStringLiteral("Ora"));
    ForcedMode() = mode == QLatin1String("default") ? QString() : mode;
    TRttiUtil::Register<TForcedModeWriter<TMysqlWriter>>(QStringLiteral("UMysqlWriter.TMysqlWriter"));
    TRttiUtil::Register<TForcedModeWriter<TOracleWriter>>(QStringLiteral("UOracleWriter.TOracleWriter"));
    auto app = TConvertApp::Create<TBenchApp>(QCoreApplication::applicationFilePath(), params);
    app->Run();
    return app->ExitCode();
}

int Tunnel(int destPort) {
    TSSHConnection tunnel;
    tunnel.SSHHost = qEnvironmentVariable("PENDRAKE_SSH_HOST");
    tunnel.SSHPort = qEnvironmentVariableIntValue("PENDRAKE_SSH_PORT");
    tunnel.UserName = qEnvironmentVariable("PENDRAKE_SSH_USER");
    tunnel.Password = qEnvironmentVariable("PENDRAKE_SSH_PASSWORD");
    tunnel.DestPort = destPort;
    const QString fingerprint = qEnvironmentVariable("PENDRAKE_SSH_HOSTKEY_FINGERPRINT");
    tunnel.SetHostKeyConfirm([fingerprint](const TSSHHostKeyInfo& info, const QString&) {
        return info.Fingerprint == fingerprint;
    });
    tunnel.Connect();
    std::printf("port=%d\n", tunnel.LocalPort);
    std::fflush(stdout);
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    const QString error = tunnel.LastForwardError();
    tunnel.Disconnect();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "pendrake_bench: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    InitializeUnits();
    try {
        if (args.size() == 2 && args.at(0) == QLatin1String("read")) {
            return Read(args.at(1));
        }
        if (args.size() >= 4 && args.at(0) == QLatin1String("copy")) {
            return Copy(args.at(1), args.at(2), args.mid(3));
        }
        if (args.size() == 2 && args.at(0) == QLatin1String("tunnel")) {
            return Tunnel(args.at(1).toInt());
        }
    } catch (const EAbort&) {
        return 1; // already reported
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pendrake_bench: %s\n", qPrintable(ExceptionMessage(e)));
        return 1;
    }
    return Usage();
}
