#pragma once
// Metadata rows of an Oracle connection from the ALL_* dictionary views, with the restrictions bound
// as parameters. Without a TABLE_SCHEMA restriction the session's current schema is used.

#include <QString>
#include <vector>

class TOracleConnection;
class TStringList;
class TVirtualTable;

class TOracleMetaData {
public:
    explicit TOracleMetaData(TOracleConnection* connection) : FConnection(connection) {}
    // kind: "Tables", "Columns", "Indexes" or "IndexColumns" (any case); raises EUniError otherwise.
    void Fill(const QString& kind, const TStringList& restrictions, TVirtualTable& table);

    struct TQuery {
        QString Sql;
        std::vector<std::pair<QString, QString>> Binds; // name, value
        std::vector<std::pair<QString, bool>> Columns;  // result column, is integer
    };
    // The statement for a kind and its restrictions (exposed for tests).
    static TQuery BuildQuery(const QString& kind, const TStringList& restrictions);

private:
    TOracleConnection* FConnection;
};
