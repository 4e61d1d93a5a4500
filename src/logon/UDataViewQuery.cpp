/*
 * Opens one select on a private connection built from copied settings and hands its rows out as
 * display text in blocks. Open closes any earlier cursor, connects, opens a forward-only cursor
 * and records the field names, the optional count and whether the result is already empty.
 * FetchBlock then reads from the current row onward and stops early on Cancel. Close, also run by
 * Open and the destructor, frees the cursor, disconnects and resets the state.
 */
#include "logon/UDataViewQuery.h"

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

namespace {
constexpr int FetchRows = 50;
} // namespace

TDataViewQuery::TDataViewQuery(const TUniConnection& settings)
    : FConnection(std::make_unique<TUniConnection>()) {
    // Only the settings are copied; the passed connection is not kept, so it stays free for its
    // own statements.
    FConnection->AssignSettings(settings);
    FConnection->LoginPrompt = false;
}

TDataViewQuery::~TDataViewQuery() {
    Close();
}

void TDataViewQuery::Open(const QString& sql, bool countRecords) {
    Close();
    // Cleared here so that a Cancel from an earlier run does not stop this one.
    FCancelled = false;
    FConnection->Connect();
    FQuery = std::make_unique<TUniQuery>();
    FQuery->Connection = FConnection.get();
    FQuery->UniDirectional = true;
    FQuery->FetchRows = FetchRows;
    FQuery->ParamCheck = false;
    FQuery->Options.TrimFixedChar = false;
    FQuery->Options.QueryRecCount = countRecords;
    FQuery->SetSQL(sql);
    FQuery->Open();
    for (int i = 0; i < FQuery->FieldCount(); ++i) {
        FFieldNames.append(FQuery->Fields(i)->FieldName());
    }
    if (countRecords) {
        try {
            FRecordCount = FQuery->RecordCount();
        } catch (const std::exception&) {
            // A failed count is swallowed, so Open still succeeds with the count unknown.
            FRecordCount = -1;
        }
    }
    // An empty result sets FAtEnd at once, so the first FetchBlock appends nothing and answers
    // false.
    FAtEnd = FQuery->Eof();
}

bool TDataViewQuery::FetchBlock(int maxRows, std::vector<QStringList>& rows) {
    const int fields = FFieldNames.size();
    // The cursor already stands on a row: each pass reads the current row and then advances, so
    // maxRows 0 appends nothing.
    for (int n = 0; n < maxRows && !FAtEnd && !FCancelled; ++n) {
        QStringList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            TUniField* field = FQuery->Fields(i);
            if (field->IsNull()) {
                row.append(QString());
                continue;
            }
            QString text = field->AsString();
            // An empty value must not look like SQL NULL, which the caller sees as a null QString.
            if (text.isNull()) {
                text = QLatin1String(""); // empty, not null
            }
            text.truncate(MaxValueLength);
            row.append(text);
        }
        rows.push_back(std::move(row));
        FQuery->Next();
        FAtEnd = FQuery->Eof();
    }
    return !FAtEnd && !FCancelled;
}

void TDataViewQuery::Close() {
    if (FQuery) {
        FQuery->Close();
        FQuery.reset();
    }
    // Runs even when no query was open, so Close may be called any number of times.
    FConnection->Disconnect();
    FFieldNames.clear();
    FRecordCount = -1;
    FAtEnd = true;
}
