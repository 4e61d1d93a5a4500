#pragma once
// Typed MYSQL_BIND entries for one execution of a prepared statement: one entry per ":name"
// occurrence, each fed by the parameter of that name. Elements [offset, offset + count) of every
// parameter are converted once, so the same buffers serve row by row and column-wise array binding.

#include "dac/UUniProvider.h"

#include <memory>

struct st_mysql_bind;

class TMysqlParamBinder {
public:
    TMysqlParamBinder();
    ~TMysqlParamBinder();
    TMysqlParamBinder(const TMysqlParamBinder&) = delete;
    TMysqlParamBinder& operator=(const TMysqlParamBinder&) = delete;

    // Raises EUniError when a parameter is missing or has fewer elements than the range needs.
    // forArray prepares for BindArray, else for BindRow.
    void Build(const std::vector<TParamOccurrence>& occurrences, const std::vector<TUniParam*>& params,
               int offset, int count, bool forArray);
    // Binds whose buffers point at one element (0-based within the built range).
    st_mysql_bind* BindRow(int row);
    // Column-wise arrays of all built elements with null indicators (MariaDB array binding).
    st_mysql_bind* BindArray();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
