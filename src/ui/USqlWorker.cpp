/*
 * Runs the SQL runner's calls on the worker thread and answers each with a signal carrying the
 * caller's generation. Run reports progress through a callback while the text executes, Fetch
 * reads one block through ReadBlock, and Apply writes the cached updates. All three use FRunner,
 * which Cancel's pool task shares.
 */
#include "ui/USqlWorker.h"

#include "ui/UBlockTableModel.h"

#include <QThreadPool>

TSqlWorker::TSqlWorker(const TUniConnection& settings) : FRunner(std::make_shared<TSqlRunner>(settings)) {}

TSqlWorker::~TSqlWorker() = default;

void TSqlWorker::Run(int generation, const QString& text, bool countRecords) {
    const TSqlRunOutcome outcome = FRunner->Run(
        text, countRecords, [this, generation](qint64 total) { Q_EMIT Progress(generation, total); });
    Q_EMIT Finished(generation, outcome);
}

void TSqlWorker::Fetch(int generation, int maxRows) {
    const TBlockAnswer answer = ReadBlock(
        maxRows, [this](int n, std::vector<QStringList>& rows) { return FRunner->FetchBlock(n, rows); });
    // An empty error means the block was read; otherwise only Failed is emitted.
    if (answer.Error.isEmpty()) {
        Q_EMIT BlockRead(generation, answer.Rows, answer.More);
    } else {
        Q_EMIT Failed(generation, answer.Error);
    }
}

void TSqlWorker::Cancel() {
    // Interrupting the server may mean a second connection: never on the window's thread.
    QThreadPool::globalInstance()->start([runner = FRunner] { runner->Cancel(); });
}

void TSqlWorker::Apply(int generation, TCachedUpdates updates) {
    Q_EMIT Applied(generation, FRunner->Apply(updates));
}
