#include "ui/URowLoader.h"

#include "core/UException.h"
#include "logon/UDataViewQuery.h"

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
    try {
        std::vector<QStringList> rows;
        rows.reserve(maxRows);
        const bool more = FQuery->FetchBlock(maxRows, rows);
        Q_EMIT BlockRead(
            generation,
            QList<QStringList>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())),
            more);
    } catch (const std::exception& e) {
        Q_EMIT Failed(generation, ExceptionMessage(e));
    }
}

void TRowLoader::Cancel() {
    FQuery->Cancel();
}
