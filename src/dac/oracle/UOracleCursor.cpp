/*
 * Reads the rows of an executed Oracle statement through OCI. The constructor describes each
 * select-list column, turns it into a fetch plan and binds per-column arrays sized for one block
 * of rows. Fetch walks the current block row by row and asks the server for the next block when
 * the current one runs out. The As* readers interpret the current row's slot by the plan's
 * external type, reading LOBs and date-time descriptors through further calls on the same
 * connection. Each read assumes the last Fetch returned true, since FRow selects the slot.
 */
#include "dac/oracle/UOracleCursor.h"

#include "dac/oracle/UOracleConnection.h"

#include <algorithm>
#include <cstring>

using namespace oci;

namespace {

constexpr int FetchTruncated = 1406; // ORA-01406: fetched column value was truncated

// Copies through memcpy because a row's slot starts at FRow times the value size, which need not
// be aligned for T.
template <class T> T ReadAs(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

} // namespace

TOracleCursor::TOracleCursor(TOracleConnection& connection, OCIStmt* statement, int fetchRows,
                             bool describedOnly)
    : FConnection(connection), FStatement(statement) {
    // Describe runs first, so an unreadable column type is reported before any buffer or
    // descriptor is allocated.
    Describe();
    // A describe-only cursor is marked finished, so Fetch returns false at once and the destructor
    // sends no closing fetch.
    if (describedOnly) {
        FFinished = true;
        return;
    }
    try {
        Define(fetchRows);
    } catch (...) {
        FreeDescriptors();
        throw;
    }
}

TOracleCursor::~TOracleCursor() {
    // Skipped once all rows were read or the connection is closed; descriptors are freed either
    // way.
    if (!FFinished && FConnection.IsOpen()) {
        // A fetch of 0 rows ends the cursor on the server without reading the rest.
        FConnection.Api().StmtFetch2(FStatement, FConnection.Error(), 0, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    }
    FreeDescriptors();
}

void TOracleCursor::Describe() {
    ub4 count = 0;
    FConnection.Check(FConnection.Api().AttrGet(FStatement, OCI_HTYPE_STMT, &count, nullptr,
                                                OCI_ATTR_PARAM_COUNT, FConnection.Error()));
    FColumns.resize(count);
    for (ub4 i = 0; i < count; ++i) {
        TColumn& column = FColumns[i];
        column.Info = DescribeColumn(i + 1);
        column.Plan = PlanOracleColumn(column.Info, FConnection.UseUnicode());
        // The whole cursor fails on the first column that has no usable fetch plan, naming the
        // column and its type.
        if (!column.Plan.Supported) {
            throw EUniError(
                0, QStringLiteral("Column \"%1\" has the Oracle type %2, which cannot be read; convert it "
                                  "in the query (for example with TO_CHAR or XMLSERIALIZE)")
                       .arg(column.Info.Name, OracleTypeName(column.Info.DataType)));
        }
        FFields.push_back(column.Plan.Field);
    }
}

TOracleColumnInfo TOracleCursor::DescribeColumn(ub4 position) {
    const TOciApi& api = FConnection.Api();
    OCIError* err = FConnection.Error();
    void* param = nullptr;
    FConnection.Check(api.ParamGet(FStatement, OCI_HTYPE_STMT, err, &param, position));
    // The guard frees the parameter descriptor on every way out, including when one of the Check
    // calls below throws.
    struct TParamGuard {
        const TOciApi& Api;
        void* Param;
        ~TParamGuard() { Api.DescriptorFree(Param, OCI_DTYPE_PARAM); }
    } guard{api, param};
    TOracleColumnInfo info;
    OraText* name = nullptr;
    ub4 nameLength = 0;
    ub1 isNull = 1;
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, err));
    // The name is read as nameLength bytes of UTF-8, using the length OCI reported.
    info.Name = QString::fromUtf8(reinterpret_cast<const char*>(name), static_cast<qsizetype>(nameLength));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &info.DataType, nullptr, OCI_ATTR_DATA_TYPE, err));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &info.DataSize, nullptr, OCI_ATTR_DATA_SIZE, err));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &info.CharSize, nullptr, OCI_ATTR_CHAR_SIZE, err));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &info.Precision, nullptr, OCI_ATTR_PRECISION, err));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &info.Scale, nullptr, OCI_ATTR_SCALE, err));
    FConnection.Check(api.AttrGet(param, OCI_DTYPE_PARAM, &isNull, nullptr, OCI_ATTR_IS_NULL, err));
    FConnection.Check(
        api.AttrGet(param, OCI_DTYPE_PARAM, &info.CharsetForm, nullptr, OCI_ATTR_CHARSET_FORM, err));
    // Fractional-second precision is read only for the three timestamp types; other types keep the
    // default.
    if (info.DataType == SQLT_TIMESTAMP || info.DataType == SQLT_TIMESTAMP_TZ ||
        info.DataType == SQLT_TIMESTAMP_LTZ) {
        FConnection.Check(
            api.AttrGet(param, OCI_DTYPE_PARAM, &info.FsPrecision, nullptr, OCI_ATTR_FSPRECISION, err));
    }
    info.Nullable = isNull != 0;
    return info;
}

void TOracleCursor::Define(int fetchRows) {
    // Starting at 1 keeps the division below defined even when every value size is 0.
    std::size_t rowBytes = 1;
    for (const TColumn& column : FColumns) {
        rowBytes += column.Plan.ValueSize;
    }
    // For example, values totalling 4095 bytes give rowBytes 4096, and 16 MiB / 4096 gives 4096
    // rows. With fetchRows 100 the block holds 100 rows, and fetchRows 0 gives 1.
    FBlockRows =
        static_cast<int>(std::clamp<std::size_t>(MaxBlockBytes / rowBytes, 1, std::max(fetchRows, 1)));
    const TOciApi& api = FConnection.Api();
    const auto rows = static_cast<std::size_t>(FBlockRows);
    ub4 position = 0;
    for (TColumn& column : FColumns) {
        ++position;
        // Each row gets a slot of ValueSize bytes, plus an indicator, a returned length and a
        // return code that OCI writes on every fetch.
        column.Data.assign(rows * column.Plan.ValueSize, 0);
        column.Ind.assign(rows, 0);
        column.Len.assign(rows, 0);
        column.RCode.assign(rows, 0);
        // Columns read through descriptors need one descriptor per row, allocated in the
        // environment before the define.
        if (column.Plan.DescriptorType != 0) {
            column.Descriptors.assign(rows, nullptr);
            for (std::size_t r = 0; r < rows; ++r) {
                const sword rc = api.DescriptorAlloc(FConnection.Env(), &column.Descriptors[r],
                                                     column.Plan.DescriptorType, 0, nullptr);
                if (rc != OCI_SUCCESS) {
                    // The failed slot is cleared, so FreeDescriptors frees only the ones already
                    // allocated.
                    column.Descriptors[r] = nullptr;
                    throw FConnection.ErrorOf(FConnection.Env(), OCI_HTYPE_ENV, rc);
                }
            }
            // The define buffer of such a column is filled with the descriptor pointers, and OCI
            // writes the fetched values through them.
            std::memcpy(column.Data.data(), column.Descriptors.data(), rows * sizeof(void*));
        }
        OCIDefine* define = nullptr;
        FConnection.Check(api.DefineByPos2(FStatement, &define, FConnection.Error(), position,
                                           column.Data.data(), static_cast<sb8>(column.Plan.ValueSize),
                                           column.Plan.Dty, column.Ind.data(), column.Len.data(),
                                           column.RCode.data(), OCI_DEFAULT));
    }
}

void TOracleCursor::FreeDescriptors() {
    for (TColumn& column : FColumns) {
        for (void*& descriptor : column.Descriptors) {
            // A null slot comes from an allocation that failed midway. Clearing each freed slot
            // makes a second call do nothing.
            if (descriptor != nullptr) {
                FConnection.Api().DescriptorFree(descriptor, column.Plan.DescriptorType);
                descriptor = nullptr;
            }
        }
    }
}

// FRow starts at -1 and FRowsInBlock at 0, so the first call goes straight to a server fetch.
// Later calls hand out the rows already in the block first.
bool TOracleCursor::Fetch() {
    if (FFinished) {
        return false;
    }
    if (FRow + 1 < FRowsInBlock) {
        ++FRow;
        return true;
    }
    if (FLastBlock) {
        FFinished = true;
        return false;
    }
    const TOciApi& api = FConnection.Api();
    const sword rc = api.StmtFetch2(FStatement, FConnection.Error(), static_cast<ub4>(FBlockRows),
                                    OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    // Example: with 100-row blocks and 250 rows, the third call returns NO_DATA with 50 rows.
    // Those 50 are still handed out, and exhausting them ends the cursor.
    if (rc == OCI_NO_DATA) {
        FLastBlock = true; // rows of a partial last block come together with NO_DATA
    } else if (rc == OCI_SUCCESS_WITH_INFO) {
        EUniError warning = FConnection.ErrorOf(FConnection.Error(), OCI_HTYPE_ERROR, rc);
        if (warning.ErrorCode() == FetchTruncated) {
            FFinished = true;
            throw warning; // never hand out a cut value
        }
    } else {
        FConnection.Check(rc);
    }
    ub4 rows = 0;
    // The last block can deliver fewer rows than FBlockRows.
    FConnection.Check(
        api.AttrGet(FStatement, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, FConnection.Error()));
    FRowsInBlock = static_cast<int>(rows);
    FRow = 0;
    for (TColumn& column : FColumns) {
        // Row indexes restart at 0 in each block, so a LOB cached for row n of the previous block
        // must not be served again.
        column.LobCacheRow = -1;
        for (ub4 r = 0; r < rows; ++r) {
            // A value cut to fit its slot shows up in the row's return code even when the call
            // succeeded, so the cursor stops.
            if (column.RCode[r] == FetchTruncated) {
                FFinished = true;
                throw EUniError(FetchTruncated,
                                QStringLiteral("ORA-01406: fetched column value was truncated (%1)")
                                    .arg(column.Info.Name));
            }
        }
    }
    if (rows == 0) {
        FFinished = true;
        return false;
    }
    return true;
}

bool TOracleCursor::IsNull(int field) const {
    // Only valid after Fetch returned true; before that FRow is -1.
    return FColumns[static_cast<std::size_t>(field)].Ind[static_cast<std::size_t>(FRow)] == OCI_IND_NULL;
}

QByteArray TOracleCursor::ReadLob(const TColumn& column) const {
    const TOciApi& api = FConnection.Api();
    auto* lob = static_cast<OCILobLocator*>(Descriptor(column));
    oraub8 length = 0;
    FConnection.Check(api.LobGetLength2(FConnection.SvcCtx(), FConnection.Error(), lob, &length));
    const bool isClob = column.Plan.Dty == SQLT_CLOB;
    // CLOB amounts count UTF-16 code units; each becomes at most 4 bytes here (3, or 4 for a pair).
    const oraub8 chunkUnits = std::min<oraub8>(length, isClob ? 256 * 1024 : 1024 * 1024);
    // For a CLOB, the buffer allows four bytes per character of the chunk.
    std::vector<char> buffer(static_cast<std::size_t>(isClob ? chunkUnits * 4 : chunkUnits) + 1);
    QByteArray result;
    oraub8 offset = 1;
    while (offset <= length) {
        // Example: a CLOB of 300000 characters is read as 262144 characters from offset 1, then
        // 37856 characters from offset 262145.
        const oraub8 want = std::min<oraub8>(length - offset + 1, chunkUnits);
        // A BLOB requests a byte amount and a CLOB a character amount. Afterwards bytes gives the
        // data length in the buffer and units the advance.
        oraub8 bytes = isClob ? 0 : want;
        oraub8 chars = isClob ? want : 0;
        const sword rc = api.LobRead2(FConnection.SvcCtx(), FConnection.Error(), lob, &bytes, &chars, offset,
                                      buffer.data(), buffer.size(), OCI_ONE_PIECE, nullptr, nullptr, 0,
                                      column.Info.CharsetForm == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT);
        // OCI_NEED_DATA is not raised; the loop goes on from the offset advanced by what came
        // back.
        if (rc != OCI_NEED_DATA) {
            FConnection.Check(rc);
        }
        const oraub8 units = isClob ? chars : bytes;
        // A read that returns nothing would loop forever, so it ends with an error naming how far
        // it got.
        if (bytes == 0 || units == 0) {
            throw EUniError(0, QStringLiteral("Reading the large object of column \"%1\" stopped at %2 of %3")
                                   .arg(column.Info.Name)
                                   .arg(offset - 1)
                                   .arg(length));
        }
        result.append(buffer.data(), static_cast<qsizetype>(bytes));
        offset += units;
    }
    return result;
}

const QByteArray& TOracleCursor::LobBytes(const TColumn& column) const {
    // A row's LOB is read once and reused by later readers of the same row. The fields are mutable
    // so const methods can fill them.
    if (column.LobCacheRow != FRow) {
        column.LobCache = ReadLob(column);
        column.LobCacheRow = FRow;
    }
    return column.LobCache;
}

TOracleDateParts TOracleCursor::DateParts(const TColumn& column) const {
    // A DATE is decoded from its raw slot bytes. Timestamps go through their OCIDateTime
    // descriptor.
    if (column.Plan.Dty == SQLT_DAT) {
        return DecodeOracleDate(reinterpret_cast<const unsigned char*>(ValuePtr(column)));
    }
    const TOciApi& api = FConnection.Api();
    auto* value = static_cast<OCIDateTime*>(Descriptor(column));
    void* session = FConnection.Session();
    sb2 year = 0;
    ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ub4 fraction = 0;
    FConnection.Check(api.DateTimeGetDate(session, FConnection.Error(), value, &year, &month, &day));
    FConnection.Check(
        api.DateTimeGetTime(session, FConnection.Error(), value, &hour, &minute, &second, &fraction));
    TOracleDateParts parts{year, month, day, hour, minute, second, fraction, column.Info.FsPrecision};
    // Only a timestamp with time zone carries an offset; a local-time-zone timestamp is returned
    // without one.
    if (column.Plan.Dty == SQLT_TIMESTAMP_TZ) {
        sb1 offsetHours = 0, offsetMinutes = 0;
        FConnection.Check(
            api.DateTimeGetTimeZoneOffset(session, FConnection.Error(), value, &offsetHours, &offsetMinutes));
        parts.HasOffset = true;
        parts.OffsetHours = offsetHours;
        parts.OffsetMinutes = offsetMinutes;
    }
    return parts;
}

QString TOracleCursor::AsString(int field) const {
    if (IsNull(field)) {
        return QString();
    }
    const TColumn& column = FColumns[static_cast<std::size_t>(field)];
    switch (column.Plan.Dty) {
    case SQLT_BFLOAT:
        return FormatBinaryFloat(ReadAs<float>(ValuePtr(column)));
    case SQLT_BDOUBLE:
        return FormatBinaryDouble(ReadAs<double>(ValuePtr(column)));
    case SQLT_DAT:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ:
        return FormatOracleDate(DateParts(column));
    case SQLT_BIN:
    case SQLT_LBI:
        // Raw bytes become uppercase hex, e.g. 0x0A 0xFF gives "0AFF".
        return QString::fromLatin1(
            QByteArray::fromRawData(ValuePtr(column), Length(column)).toHex().toUpper());
    case SQLT_BLOB:
        return QString::fromLatin1(LobBytes(column).toHex().toUpper());
    case SQLT_CLOB:
        return QString::fromUtf8(LobBytes(column));
    default:
        break;
    }
    // Any other type was fetched as text; a column described as NUMBER first goes through
    // NormalizeOracleNumber.
    return column.Info.DataType == SQLT_NUM ? NormalizeOracleNumber(Text(column)) : Text(column);
}

QByteArray TOracleCursor::AsBytes(int field) const {
    if (IsNull(field)) {
        return QByteArray();
    }
    const TColumn& column = FColumns[static_cast<std::size_t>(field)];
    switch (column.Plan.Dty) {
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_CHR:
    case SQLT_LNG:
        return QByteArray(ValuePtr(column), Length(column));
    case SQLT_BLOB:
    case SQLT_CLOB:
        return LobBytes(column);
    default:
        // Other types give the UTF-8 of their text form.
        return AsString(field).toUtf8();
    }
}

QDateTime TOracleCursor::AsDateTime(int field) const {
    if (IsNull(field)) {
        return QDateTime();
    }
    const TColumn& column = FColumns[static_cast<std::size_t>(field)];
    switch (column.Plan.Dty) {
    case SQLT_DAT:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ:
        return OracleDateToDateTime(DateParts(column));
    default:
        // Non-date columns give a null date-time instead of a conversion.
        return QDateTime();
    }
}
