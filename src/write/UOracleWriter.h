#pragma once

#include "write/UUniDBWriter.h"

// The writer for Oracle destinations: array binding (batches of 1000 rows with the outcome of each
// row), or one parameterised statement per row when [DBImport] OracleArrayDML=0 in config.ini asks
// for it; no work at all for a table with BFILE columns.
class TOracleWriter : public TUniDBWriter {
    PD_CLASS(TOracleWriter)
public:
    void SetWriteMode() override;
    // Raises "BFILE is not supported now." before anything is written.
    void BeforeWorkCheck() override;
    // 38, Oracle's guaranteed precision, unless [DBImport] RoundLongNumbers lets the server round.
    int MaxNumberDigits() const override;
    bool StoresEmptyTextAsNull() const override { return true; }
};
