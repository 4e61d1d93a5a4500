/*
 * Wraps a provider connection created from ProviderName and keeps it in FNative. It also tracks
 * the queries that hold a provider statement. Connect stores the provider connection only after it
 * opened, and Disconnect makes attached queries release their statements before closing it.
 * Transaction and SQL calls go through Native, which throws while the connection is closed.
 */
#include "dac/UUniConnection.h"

#include "dac/UUniError.h"
#include "dac/UUniQuery.h"

#include <algorithm>

TUniConnection::TUniConnection(TComponent* owner) : TComponent(owner) {}

TUniConnection::~TUniConnection() {
    // Disconnecting here makes attached queries drop their statements before the provider
    // connection is destroyed.
    Disconnect();
}

void TUniConnection::AssignSettings(const TUniConnection& other) {
    ProviderName = other.ProviderName;
    Server = other.Server;
    Port = other.Port;
    Username = other.Username;
    Password = other.Password;
    Database = other.Database;
    LoginPrompt = other.LoginPrompt;
    SpecificOptions = other.SpecificOptions;
}

void TUniConnection::Connect() {
    if (Connected()) {
        return;
    }
    // FNative can still be set while Connected is false; this clears it before a new one is made.
    Disconnect(); // drops a provider connection that lost its server
    std::unique_ptr<IProviderConnection> native = CreateProviderConnection(ProviderName);
    TConnectionSettings settings;
    settings.Server = Server;
    settings.Port = Port;
    settings.Username = Username;
    settings.Password = Password;
    settings.Database = Database;
    // The options list is passed by pointer rather than copied into the settings.
    settings.SpecificOptions = &SpecificOptions;
    // If Open throws, native is destroyed at the end of this scope and FNative stays empty.
    native->Open(settings);
    FNative = std::move(native);
}

void TUniConnection::Disconnect() {
    // Loops over a copy, so the loop stays valid even if ReleaseStatement changes FQueries;
    // statements are released even when FNative is already empty.
    for (TUniQuery* query : std::vector<TUniQuery*>(FQueries)) {
        query->ReleaseStatement();
    }
    if (!FNative) {
        return;
    }
    // FNative is emptied before Close, so the connection counts as closed even if Close throws.
    std::unique_ptr<IProviderConnection> native = std::move(FNative);
    native->Close();
}

bool TUniConnection::Connected() const {
    return FNative && FNative->IsOpen();
}

IProviderConnection* TUniConnection::Native() const {
    if (!Connected()) {
        throw EUniError(0, QStringLiteral("Connection is not open"));
    }
    return FNative.get();
}

void TUniConnection::StartTransaction() {
    Native()->StartTransaction();
}

void TUniConnection::Commit() {
    Native()->Commit();
}

void TUniConnection::Rollback() {
    Native()->Rollback();
}

bool TUniConnection::InTransaction() const {
    return Connected() && FNative->InTransaction();
}

QString TUniConnection::ServerVersion() const {
    return Native()->ServerVersion();
}

void TUniConnection::ExecSQL(const QString& sql) {
    // The statement is prepared and run without parameters, then destroyed at the end of this
    // scope.
    std::unique_ptr<IProviderStatement> statement = Native()->CreateStatement();
    statement->Prepare(sql, {});
    statement->Execute({}, 1, 0, 1);
    statement->CloseCursor();
}

void TUniConnection::AttachQuery(TUniQuery* query) {
    // A query attached twice is listed once.
    if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end()) {
        FQueries.push_back(query);
    }
}

void TUniConnection::DetachQuery(TUniQuery* query) {
    // Removes every occurrence; a query that was never attached leaves the list unchanged.
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}
