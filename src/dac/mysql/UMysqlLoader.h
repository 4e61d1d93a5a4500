#pragma once
// Bulk load for the MySQL provider: LOAD DATA LOCAL INFILE whose "file" is generated from the rows of
// a TVirtualTable while the server reads it, so no copy of the data is made. Values are tab-separated
// with backslash escapes, NULL as \N. A load the server finished with warnings (values it had to
// change or rows it skipped) raises the first warning: LOCAL turns such errors into warnings.

#include "dac/UUniProvider.h"

struct st_mysql;
class TMysqlConnection;

class TMysqlLoader : public IProviderLoader {
public:
    explicit TMysqlLoader(TMysqlConnection& connection) : FConnection(connection) {}
    void Load(const QString& tableName, const TVirtualTable& table) override;

private:
    void RaiseFirstWarning(unsigned count);

    TMysqlConnection& FConnection;
};

// Any LOAD DATA LOCAL request outside TMysqlLoader::Load is refused: the program never lets a server
// read a local file.
void InstallRefusingInfileHandler(st_mysql* mysql);
