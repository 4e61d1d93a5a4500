#include "ui/USqlWorker.h"

#include "core/UException.h"

#include <QThreadPool>

TSqlWorker::TSqlWorker(const TUniConnection& settings) : FRunner(std::make_shared<TSqlRunner>(settings)) {}

TSqlWorker::~TSqlWorker() = default;

void TSqlWorker::Run(int generation, const QString& text, bool countRecords) {
    const TSqlRunOutcome outcome = FRunner->Run(
        text, countRecords, [this, generation](qint64 total) { Q_EMIT Progress(generation, total); });
    Q_EMIT Finished(generation, outcome);
}

void TSqlWorker::Fetch(int generation, int maxRows) {
    try {
        std::vector<QStringList> rows;
        rows.reserve(maxRows);
        const bool more = FRunner->FetchBlock(maxRows, rows);
        Q_EMIT BlockRead(
            generation,
            QList<QStringList>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())),
            more);
    } catch (const std::exception& e) {
        Q_EMIT Failed(generation, ExceptionMessage(e));
    }
}

void TSqlWorker::Cancel() {
    // Interrupting the server may mean a second connection: never on the window's thread.
    QThreadPool::globalInstance()->start([runner = FRunner] { runner->Cancel(); });
}

void TSqlWorker::Apply(int generation, TCachedUpdates updates) {
    Q_EMIT Applied(generation, FRunner->Apply(updates));
}
