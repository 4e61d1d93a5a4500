/*
 * Holds one text or blob result buffer per column of a prepared statement and grows a buffer when
 * a value does not fit. Bind sets up the binds, Fetch reads a row and refetches truncated columns,
 * and Data and Length read the values of the current row.
 */
#include "dac/mysql/UMysqlFetchBuffers.h"

#include <QByteArray>
#include <mysql.h>

namespace {
constexpr qsizetype kInitialBufferSize = 256;
}

struct TMysqlFetchBuffers::TImpl {
    std::vector<QByteArray> Buffers;
    std::vector<unsigned long> Lengths;
    std::vector<my_bool> Nulls;
    std::vector<my_bool> Errors;
    std::vector<MYSQL_BIND> Binds;

    // Needed again after each resize, since the QByteArray's data may move.
    void Point(size_t i) {
        Binds[i].buffer = Buffers[i].data();
        Binds[i].buffer_length = static_cast<unsigned long>(Buffers[i].size());
    }
};

TMysqlFetchBuffers::TMysqlFetchBuffers() : FImpl(std::make_unique<TImpl>()) {}

TMysqlFetchBuffers::~TMysqlFetchBuffers() = default;

bool TMysqlFetchBuffers::Bind(st_mysql_stmt* stmt, const std::vector<TMysqlValueKind>& kinds) {
    const size_t count = kinds.size();
    FImpl->Buffers.assign(count, QByteArray(kInitialBufferSize, '\0'));
    FImpl->Lengths.assign(count, 0);
    FImpl->Nulls.assign(count, 0);
    FImpl->Errors.assign(count, 0);
    // The binds keep pointers into Lengths, Nulls and Errors, so those vectors must not be resized
    // before the next Bind.
    FImpl->Binds.assign(count, MYSQL_BIND{});
    for (size_t i = 0; i < count; ++i) {
        MYSQL_BIND& bind = FImpl->Binds[i];
        const bool raw = kinds[i] == TMysqlValueKind::Binary || kinds[i] == TMysqlValueKind::Bit;
        bind.buffer_type = raw ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        bind.length = &FImpl->Lengths[i];
        bind.is_null = &FImpl->Nulls[i];
        bind.error = &FImpl->Errors[i];
        FImpl->Point(i);
    }
    return mysql_stmt_bind_result(stmt, FImpl->Binds.data()) == 0;
}

int TMysqlFetchBuffers::Fetch(st_mysql_stmt* stmt) {
    const int rc = mysql_stmt_fetch(stmt);
    if (rc != MYSQL_DATA_TRUNCATED) {
        return rc;
    }
    // Longer values than the buffers hold: grow them and fetch those columns again.
    for (size_t i = 0; i < FImpl->Binds.size(); ++i) {
        if (!FImpl->Errors[i]) {
            continue;
        }
        // Lengths holds the full length even when the value was truncated: a 1000-byte value in a
        // 256-byte buffer grows it to 1001 and is fetched again from offset 0.
        FImpl->Buffers[i].resize(static_cast<qsizetype>(FImpl->Lengths[i]) + 1);
        FImpl->Point(i);
        if (mysql_stmt_fetch_column(stmt, &FImpl->Binds[i], static_cast<unsigned>(i), 0) != 0) {
            return 1;
        }
    }
    // Binding again makes the library use the grown buffers for the rows that follow.
    return mysql_stmt_bind_result(stmt, FImpl->Binds.data()) == 0 ? 0 : 1;
}

const char* TMysqlFetchBuffers::Data(int column) const {
    return FImpl->Nulls[column] ? nullptr : FImpl->Buffers[column].constData();
}

unsigned long TMysqlFetchBuffers::Length(int column) const {
    return FImpl->Lengths[column];
}
