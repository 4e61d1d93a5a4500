#pragma once

#include "write/UUniDBWriter.h"

// The writer for MySQL destinations: multi-row inserts for appending and replacing into tables
// without binary large objects, one row per statement otherwise.
class TMysqlWriter : public TUniDBWriter {
    PD_CLASS(TMysqlWriter)
public:
    void SetWriteMode() override;
};
