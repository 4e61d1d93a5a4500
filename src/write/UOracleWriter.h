#pragma once

#include "write/UUniDBWriter.h"

// The writer for Oracle destinations: always one parameterised statement per row, and no work at
// all for a table with BFILE columns.
class TOracleWriter : public TUniDBWriter {
    PD_CLASS(TOracleWriter)
public:
    void SetWriteMode() override { WriteMode = QStringLiteral("one_by_one"); }
    // Raises "BFILE is not supported now." before anything is written.
    void BeforeWorkCheck() override;
    // 38, Oracle's guaranteed precision, unless [DBImport] RoundLongNumbers lets the server round.
    int MaxNumberDigits() const override;
};
