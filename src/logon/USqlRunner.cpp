/*
 * Runs the SQL window's text on a connection of its own. Run drops the previous cursor, reconnects
 * when the link is lost and, inside a TBusy scope, either opens the text as a forward-only query
 * (DescribeKey, then OpenQuery) or runs it as a script that adds up affected rows. After a query,
 * FetchBlock reads rows in blocks through ReadRows until the cursor ends. Cancel, called from
 * another thread, sets FCancelled and, while FBusy holds, sends the session's cancel statement
 * over a separate connection or breaks the client call; FCancelMutex keeps FBusy and FCancelSql
 * consistent between the two threads. Apply writes cached edits over a third connection that stays
 * open until destruction.
 */
#include "logon/USqlRunner.h"

#include "core/UException.h"
#include "dac/UDataTypes.h"
#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "dac/UUniScript.h"
#include "logon/UCachedUpdates.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "model/UDBHelper.h"
#include "model/UTableInfo.h"

#include <chrono>
#include <thread>

namespace {

// Rows fetched from the server per round trip; Cancel repeats at most 50 times, 100 ms apart, so
// it keeps trying for about five seconds.
constexpr int FetchRows = 50;
constexpr int CancelAttempts = 50;
constexpr int CancelRepeatMs = 100;

// The text without leading blanks and comments, in lower case: a comment above a select keeps it a query.
QString Lead(const QString& text) {
    qsizetype i = 0;
    for (;;) {
        while (i < text.size() && text[i].isSpace()) {
            ++i;
        }
        if (text.mid(i, 2) == QLatin1String("--") || text.mid(i, 1) == QLatin1String("#")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i).trimmed().toLower();
}

// A query is sent as one statement: its terminator would be a syntax error.
QString WithoutTerminator(QString text) {
    // Removes every trailing semicolon together with the blanks between them, so "select 1 ; ;"
    // becomes "select 1".
    text = text.trimmed();
    while (text.endsWith(u';')) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

} // namespace

// Replaces whatever message the interrupted call raised, so a cancelled run or fetch always
// reports this one text.
const QString TSqlRunner::CancelledText = QStringLiteral("Cancelled by the user.");

// The destructor clears the busy flag even when the statement throws, so Cancel stops repeating
// once the scope ends.
class TSqlRunner::TBusy {
public:
    explicit TBusy(TSqlRunner& runner) : FRunner(runner) { FRunner.SetBusy(true); }
    ~TBusy() { FRunner.SetBusy(false); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TSqlRunner& FRunner;
};

// Only these two prefixes count as queries: a text opening with any other word, such as with or
// show, is run as a script.
bool TSqlRunner::IsQueryText(const QString& text) {
    const QString lead = Lead(text);
    return lead.startsWith(QLatin1String("select")) || lead.startsWith(QLatin1String("pragma"));
}

bool TSqlRunner::CountAllowed(const QString& text) {
    const QString lead = Lead(text);
    return !lead.startsWith(QLatin1String("pragma")) && !lead.contains(QLatin1String(" pivot"));
}

// FConnection serves the runs. FCancelSettings is never connected here: it only serves Cancel as
// the template for its separate connection.
TSqlRunner::TSqlRunner(const TUniConnection& settings)
    : FConnection(std::make_unique<TUniConnection>()), FCancelSettings(std::make_unique<TUniConnection>()) {
    FConnection->AssignSettings(settings);
    FConnection->LoginPrompt = false;
    FCancelSettings->AssignSettings(settings);
}

// After connecting, asks the provider's helper for a query that returns this session's id. If that
// query exists and yields a number, the helper builds the statement that ends this session's
// running statement. Otherwise cancelSql stays empty, and Cancel falls back to Break.
void TSqlRunner::Connect() {
    FConnection->Connect();
    QString cancelSql;
    const QString idSql = TDBHelper::Create(FConnection->ProviderName)->GetSessionIdSql();
    if (!idSql.isEmpty()) {
        TUniQuery query;
        query.Connection = FConnection.get();
        query.SetSQL(idSql);
        query.Open();
        bool ok = false;
        // An empty result leaves ok false, so no cancel statement is built from the 0.
        const qint64 id = query.Eof() ? 0 : query.Fields(0)->AsString().toLongLong(&ok);
        query.Close();
        if (ok) {
            cancelSql = TDBHelper::Create(FConnection->ProviderName)->GetCancelStatementSql(id);
        }
    }
    // Written under the lock because Cancel reads FCancelSql from another thread.
    std::lock_guard<std::mutex> lock(FCancelMutex);
    FCancelSql = cancelSql;
}

void TSqlRunner::SetBusy(bool busy) {
    // Waits for a cancel under way, which must not meet a closed connection or the next statement.
    std::lock_guard<std::mutex> lock(FCancelMutex);
    FBusy = busy;
}

// FCancelled is set before any lock is taken, so the run sees it at its next check even while
// Cancel waits. Each attempt takes the lock and returns as soon as the run is no longer busy or a
// new Run has reset the flag. The lock stays held while the separate connection connects and
// executes, so SetBusy(false) waits for that.
void TSqlRunner::Cancel() {
    FCancelled = true;
    TUniConnection killer;
    // One step of the run may send more than one statement (a count before the rows): whatever the
    // session runs is ended until the run has noticed.
    for (int attempt = 0; attempt < CancelAttempts; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(CancelRepeatMs));
        }
        std::lock_guard<std::mutex> lock(FCancelMutex);
        if (!FBusy || !FCancelled) {
            return;
        }
        // Without a cancel statement, the client's break is sent on the run connection itself and
        // repeated every 100 ms.
        if (FCancelSql.isEmpty()) {
            FConnection->Break();
            continue;
        }
        try {
            // One connection serves every attempt; it is set up again only when it is not
            // connected.
            if (!killer.Connected()) {
                killer.Disconnect();
                killer.AssignSettings(*FCancelSettings);
                killer.LoginPrompt = false;
                killer.Connect();
            }
            killer.ExecSQL(FCancelSql);
        } catch (const std::exception&) {
            return; // the run still stops at its next statement or block
        }
    }
}

// Close leaves the update connection open for later Apply calls, so it is closed here on its own.
TSqlRunner::~TSqlRunner() {
    Close();
    if (FUpdateConnection) {
        FUpdateConnection->Disconnect();
    }
}

// FAtEnd set to true makes a later FetchBlock read nothing and return false.
void TSqlRunner::Close() {
    if (FQuery) {
        FQuery->Close();
        FQuery.reset();
    }
    FConnection->Disconnect();
    FAtEnd = true;
}

TSqlRunOutcome TSqlRunner::Run(const QString& text, bool countRecords,
                               const std::function<void(qint64)>& progress) {
    TSqlRunOutcome outcome;
    // Reset, so that a cancel of an earlier run does not stop this one.
    FCancelled = false;
    if (FQuery) {
        FQuery->Close();
        FQuery.reset();
    }
    FAtEnd = true;
    try {
        if (!FConnection->Connected()) {
            FConnection->Disconnect();
            Connect();
        }
        TBusy busy(*this);
        // A cancel that arrived before busy was set returned at once without interrupting
        // anything, so the flag alone must stop the run here.
        if (FCancelled) {
            throw EUniError(0, CancelledText);
        }
        if (IsQueryText(text)) {
            // Only queries lose their terminator; scripts keep it for the dialect's splitting.
            // Rows are counted only when the caller asks and CountAllowed permits it.
            OpenQuery(WithoutTerminator(text), countRecords && CountAllowed(text), outcome);
        } else {
            RunScript(text, progress, outcome);
        }
        if (FCancelled && outcome.Query) {
            // The server may end an interrupted statement normally (MySQL's sleep does).
            throw EUniError(0, CancelledText);
        }
    } catch (const std::exception& e) {
        // After a cancel, any failure is reported as CancelledText instead of the server's
        // message. The cursor is dropped and Query cleared, so the caller does not fetch.
        outcome.Error = FCancelled ? CancelledText : ExceptionMessage(e);
        if (FQuery) {
            FQuery->Close();
            FQuery.reset();
        }
        outcome.Query = false;
        // A lost connection is opened again on the next run.
        if (!FConnection->Connected()) {
            FConnection->Disconnect();
        }
    }
    return outcome;
}

// The table is split at its first dot into schema and name; without a dot the dictionary's default
// schema is used. Only the name is normalized. If the metadata cannot be read, the query still
// opens but EditRefusal is set. A table without a primary key is not refused here: it gets Table
// with empty KeyFields.
void TSqlRunner::DescribeKey(const QString& text, TSqlRunOutcome& outcome) {
    const QString table = TCachedUpdates::TableOf(text);
    if (table.isEmpty()) {
        outcome.EditRefusal = QStringLiteral("Only the rows of a select from one table can be edited.");
        return;
    }
    try {
        auto dictionary = TDBObjectFactory::CreateDictionary(FConnection.get());
        const qsizetype dot = table.indexOf(u'.');
        const QString schema = dot < 0 ? dictionary->GetDefaultSchema() : table.left(dot);
        const QString name = dictionary->NormalizeName(dot < 0 ? table : table.mid(dot + 1));
        const std::unique_ptr<TTableInfo> info = dictionary->GetTableInfo(schema, name);
        for (int i = 0; i < info->PrimaryKeyFields.Count(); ++i) {
            outcome.KeyFields << info->PrimaryKeyFields.Names(i);
        }
        outcome.Table = dictionary->GetQualifiedName(schema, name);
    } catch (const std::exception& e) {
        outcome.EditRefusal = QStringLiteral("The rows can not be edited: ") + ExceptionMessage(e);
    }
}

// The update connection is created on first use with the run connection's settings and reconnected
// when lost. An empty return means success.
QString TSqlRunner::Apply(TCachedUpdates& updates) {
    try {
        if (!FUpdateConnection) {
            FUpdateConnection = std::make_unique<TUniConnection>();
            FUpdateConnection->AssignSettings(*FConnection);
        }
        if (!FUpdateConnection->Connected()) {
            FUpdateConnection->Disconnect();
            FUpdateConnection->Connect();
        }
        auto dictionary = TDBObjectFactory::CreateDictionary(FUpdateConnection.get());
        updates.Apply(*FUpdateConnection, *dictionary->GetHelper());
        return {};
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
}

// Key information is gathered before the query opens, and a new query object is built for each
// attempt. ParamCheck off keeps colons in the text from being taken as parameters, and
// TrimFixedChar off keeps trailing blanks of fixed-width character values.
void TSqlRunner::OpenQuery(const QString& text, bool countRecords, TSqlRunOutcome& outcome) {
    DescribeKey(text, outcome);
    for (int attempt = 0;; ++attempt) {
        FQuery = std::make_unique<TUniQuery>();
        FQuery->Connection = FConnection.get();
        FQuery->UniDirectional = true;
        FQuery->FetchRows = FetchRows;
        FQuery->ParamCheck = false;
        FQuery->Options.TrimFixedChar = false;
        FQuery->Options.QueryRecCount = countRecords;
        FQuery->SetSQL(text);
        try {
            FQuery->Open();
            break;
        } catch (const EUniError& e) {
            // The server's transient parse failure: one more try.
            if (attempt == 0 && e.Message().trimmed() == QLatin1String("Invalid expression")) {
                continue;
            }
            throw;
        }
    }
    outcome.Query = true;
    FFieldCount = FQuery->FieldCount();
    FBinary.clear();
    for (int i = 0; i < FFieldCount; ++i) {
        outcome.Fields << FQuery->Fields(i)->FieldName();
        const TFieldType type = FQuery->Fields(i)->DataType();
        // FBinary is kept for ReadRows, which turns these columns into hexadecimal text.
        FBinary << (type == ftBytes || type == ftVarBytes || type == ftBlob || type == ftOraBlob ||
                    type == ftGraphic);
    }
    outcome.Binary = FBinary;
    for (int i = 0; i < FFieldCount; ++i) {
        const TFieldType type = FQuery->Fields(i)->DataType();
        outcome.Memo << (type == ftMemo || type == ftWideMemo || type == ftFmtMemo || type == ftOraClob);
    }
    if (countRecords) {
        try {
            // If counting fails, the count is reported as -1 (not counted) and the rows are still
            // shown.
            outcome.RecordCount = FQuery->RecordCount();
        } catch (const std::exception&) {
            // The rows are shown without their count.
            outcome.RecordCount = -1;
        }
    }
    // An empty result leaves FAtEnd true, so the first FetchBlock returns false with no rows.
    FAtEnd = FQuery->Eof();
}

// AfterExecute runs after each statement. Only positive row counts are added, and progress fires
// only when the total lands exactly on a multiple of 1000: statements of 500 rows each give 500,
// 1000 (reported), 1500. A total going from 999 to 1001 reports nothing. Throwing from the
// callback stops the script between statements.
void TSqlRunner::RunScript(const QString& text, const std::function<void(qint64)>& progress,
                           TSqlRunOutcome& outcome) {
    TUniScript script;
    script.Connection = FConnection.get();
    script.SQL = text;
    script.AfterExecute = [&](const QString&, qint64 rows) {
        if (rows > 0) {
            outcome.Affected += rows;
            if (progress && outcome.Affected % 1000 == 0) {
                progress(outcome.Affected);
            }
        }
        if (FCancelled) {
            throw EUniError(0, CancelledText);
        }
    };
    script.Execute();
}

// Busy while reading, so Cancel can interrupt a fetch. Errors that are not caused by a cancel
// propagate to the caller.
bool TSqlRunner::FetchBlock(int maxRows, std::vector<QStringList>& rows) {
    TBusy busy(*this);
    try {
        ReadRows(maxRows, rows);
    } catch (const std::exception&) {
        if (!FCancelled) {
            throw;
        }
        // The server ended the interrupted read: what was read stays, the rest is dropped.
        FAtEnd = true;
    }
    return !FAtEnd && !FCancelled;
}

// Stops after maxRows rows, at the end of the cursor, or at a cancel; all three are checked before
// each row.
void TSqlRunner::ReadRows(int maxRows, std::vector<QStringList>& rows) {
    for (int n = 0; n < maxRows && !FAtEnd && !FCancelled; ++n) {
        QStringList row;
        row.reserve(FFieldCount);
        for (int i = 0; i < FFieldCount; ++i) {
            TUniField* field = FQuery->Fields(i);
            if (field->IsNull()) {
                row.append(QString());
                continue;
            }
            if (FBinary[i]) {
                // Binary values are cut to MaxValueLength / 2 bytes, because each byte becomes two
                // hex digits. For example, 40000 bytes keep 32768 and give 65536 characters.
                row.append(QString::fromLatin1(field->AsBytes().left(MaxValueLength / 2).toHex().toUpper()));
                continue;
            }
            QString text = field->AsString();
            if (text.isNull()) {
                // A non-null value with null text becomes an empty but non-null string, so the
                // caller can tell it apart from a database null.
                text = QLatin1String("");
            }
            text.truncate(MaxValueLength);
            row.append(text);
        }
        rows.push_back(std::move(row));
        FQuery->Next();
        FAtEnd = FQuery->Eof();
    }
}
