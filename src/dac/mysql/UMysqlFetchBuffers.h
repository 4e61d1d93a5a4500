#pragma once
// Result buffers of a prepared statement: every column is fetched as text (numbers, dates) or as raw
// bytes (binaries, BIT), so values look the same as on the text protocol. Buffers grow to the longest
// value seen and are reused for every row.

#include "dac/mysql/UMysqlTypes.h"

#include <memory>
#include <vector>

struct st_mysql_stmt;

class TMysqlFetchBuffers {
public:
    TMysqlFetchBuffers();
    ~TMysqlFetchBuffers();
    TMysqlFetchBuffers(const TMysqlFetchBuffers&) = delete;
    TMysqlFetchBuffers& operator=(const TMysqlFetchBuffers&) = delete;

    // False when the library refuses the binds (the statement's error is set).
    bool Bind(st_mysql_stmt* stmt, const std::vector<TMysqlValueKind>& kinds);
    // 0 for a row, MYSQL_NO_DATA at the end, 1 on an error (the statement's error is set).
    int Fetch(st_mysql_stmt* stmt);
    const char* Data(int column) const; // null for SQL NULL
    unsigned long Length(int column) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
