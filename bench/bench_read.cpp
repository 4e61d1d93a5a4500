// Reads the first N rows of a table forward-only through the data-access layer, touching every value
// as text, and prints the row count and the process's peak resident memory (getrusage maxrss).
//
//   bench_read <rows> [table]   (server from PENDRAKE_MYSQL_HOST/PORT/USER/PASSWORD/DATABASE)

#include "BenchConnection.h"
#include "app/UAppInit.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

#include <QCoreApplication>
#include <cstdio>
#include <sys/resource.h>

namespace {

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_read <rows> [table]\n");
        return 2;
    }
    InitializeUnits();
    const qint64 limit = QByteArray(argv[1]).toLongLong();
    const QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bench_rows");
    try {
        TUniConnection connection;
        ConnectFromEnvironment(connection);
        const long connectedKb = PeakRssKb();

        TUniQuery query;
        query.Connection = &connection;
        query.UniDirectional = true;
        query.FetchRows = 50;
        query.SpecificOptions.SetValues(QStringLiteral("FetchAll"), QStringLiteral("False"));
        query.SetSQL(QStringLiteral("SELECT * FROM %1 LIMIT %2").arg(table).arg(limit));
        query.Open();
        qint64 rows = 0;
        qint64 characters = 0;
        for (; !query.Eof(); query.Next()) {
            for (int i = 0; i < query.FieldCount(); ++i) {
                characters += query.Fields(i)->AsString().size();
            }
            ++rows;
        }
        std::printf("rows=%lld characters=%lld peak_rss_kb=%ld peak_rss_after_connect_kb=%ld\n",
                    static_cast<long long>(rows), static_cast<long long>(characters), PeakRssKb(),
                    connectedKb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_read: %s\n", e.what());
        return 1;
    }
    return 0;
}
