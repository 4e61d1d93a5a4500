#pragma once
// The forward-only result set of an executed query: describes the columns, defines buffers for a
// block of rows, fetches block by block and gives each value as text, bytes or date-time.

#include "dac/oracle/UOracleTypes.h"

#include <QDateTime>
#include <vector>

class TOracleConnection;

class TOracleCursor {
public:
    // Describes and defines the columns of statement, which has just been executed; after a
    // describe-only execution the columns are described only and there is nothing to fetch.
    TOracleCursor(TOracleConnection& connection, oci::OCIStmt* statement, int fetchRows,
                  bool describedOnly = false);
    ~TOracleCursor();
    TOracleCursor(const TOracleCursor&) = delete;
    TOracleCursor& operator=(const TOracleCursor&) = delete;

    const std::vector<TFieldDef>& Fields() const { return FFields; }
    bool Fetch();
    bool IsNull(int field) const;
    QString AsString(int field) const;
    QByteArray AsBytes(int field) const;
    QDateTime AsDateTime(int field) const;

    // Largest total of define buffers; wide rows get fewer rows per fetch.
    static constexpr std::size_t MaxBlockBytes = 16 * 1024 * 1024;

private:
    struct TColumn {
        TOracleColumnInfo Info;
        TOracleFetchPlan Plan;
        std::vector<char> Data;
        std::vector<oci::sb2> Ind;
        std::vector<oci::ub4> Len;
        std::vector<oci::ub2> RCode;
        std::vector<void*> Descriptors;
        mutable QByteArray LobCache;
        mutable int LobCacheRow = -1;
    };

    void Describe();
    TOracleColumnInfo DescribeColumn(oci::ub4 position);
    void Define(int fetchRows);
    void FreeDescriptors();
    const char* ValuePtr(const TColumn& column) const { return &column.Data[FRow * column.Plan.ValueSize]; }
    void* Descriptor(const TColumn& column) const {
        return column.Descriptors[static_cast<std::size_t>(FRow)];
    }
    QByteArray ReadLob(const TColumn& column) const;
    const QByteArray& LobBytes(const TColumn& column) const;
    TOracleDateParts DateParts(const TColumn& column) const;
    QString Text(const TColumn& column) const { return QString::fromUtf8(ValuePtr(column), Length(column)); }
    qsizetype Length(const TColumn& column) const { return column.Len[static_cast<std::size_t>(FRow)]; }

    TOracleConnection& FConnection;
    oci::OCIStmt* FStatement;
    std::vector<TColumn> FColumns;
    std::vector<TFieldDef> FFields;
    int FBlockRows = 1;
    int FRowsInBlock = 0;
    int FRow = -1;
    bool FLastBlock = false;
    bool FFinished = false;
};
