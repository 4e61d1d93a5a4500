/*
 * Runs a TDataViewQuery for the worker thread. Each request reports by signal, tagged with the
 * caller's generation, and an exception becomes Failed instead of being thrown further.
 */
#include "ui/URowLoader.h"

#include "core/UException.h"
#include "logon/UDataViewQuery.h"
#include "ui/UBlockTableModel.h"

TRowLoader::TRowLoader(const TUniConnection& settings) : FQuery(std::make_unique<TDataViewQuery>(settings)) {}

TRowLoader::~TRowLoader() = default;

void TRowLoader::Open(int generation, const QString& sql, bool countRecords) {
    try {
        FQuery->Open(sql, countRecords);
        Q_EMIT Opened(generation, FQuery->FieldNames(), FQuery->RecordCount());
    } catch (const std::exception& e) {
        Q_EMIT Failed(generation, ExceptionMessage(e));
    }
}

void TRowLoader::Fetch(int generation, int maxRows) {
    const TBlockAnswer answer = ReadBlock(
        maxRows, [this](int n, std::vector<QStringList>& rows) { return FQuery->FetchBlock(n, rows); });
    // An empty Error means the block was read; More tells the model whether there are more rows to
    // ask for.
    if (answer.Error.isEmpty()) {
        Q_EMIT BlockRead(generation, answer.Rows, answer.More);
    } else {
        Q_EMIT Failed(generation, answer.Error);
    }
}

void TRowLoader::Cancel() {
    FQuery->Cancel();
}
