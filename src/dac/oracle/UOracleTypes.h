#pragma once
// How each Oracle column type is described to the data-access layer and fetched from the client
// library, and the texts its values become (numbers exact, dates "yyyy-MM-dd hh:mm:ss" with the
// column's fraction digits and time-zone offset, binaries as upper-case hexadecimal).

#include "dac/UUniProvider.h"
#include "dac/oracle/UOciApi.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What the describe step reports for one select-list column.
struct TOracleColumnInfo {
    QString Name;
    oci::ub2 DataType = 0; // internal type code
    oci::ub2 DataSize = 0; // bytes
    oci::ub2 CharSize = 0; // characters, for character columns
    oci::sb2 Precision = 0;
    oci::sb1 Scale = 0;
    oci::ub1 CharsetForm = 0; // SQLCS_NCHAR for NCHAR, NVARCHAR2, NCLOB
    oci::ub1 FsPrecision = 0; // fraction digits of TIMESTAMP types
    bool Nullable = true;
};

// How a column is fetched.
struct TOracleFetchPlan {
    TFieldDef Field;
    oci::ub2 Dty = 0;            // external type the define asks for
    std::size_t ValueSize = 0;   // bytes per row
    oci::ub4 DescriptorType = 0; // descriptor per row (LOB locators, timestamps), 0 for plain buffers
    bool Supported = true;
};

// useUnicode maps character columns to the wide field types.
TOracleFetchPlan PlanOracleColumn(const TOracleColumnInfo& column, bool useUnicode);
// The describe step's answer for a column created with the DDL type text ("number(10,2)",
// "nvarchar2(80)", "timestamp", ...): what a select on the new table reports without asking the server.
// The size is not filled in (it does not change the field type). Name is left empty.
TOracleColumnInfo OracleColumnOfDdlType(const QString& ddlType);
// DATA_TYPE of the dictionary's column list for such a column ("NUMBER", "TIMESTAMP(6)", ...).
QString OracleDictionaryTypeOfDdlType(const QString& ddlType);
// Name of an internal type code for messages ("NUMBER", "XMLTYPE or object", ...).
QString OracleTypeName(oci::ub2 dataType);

// ".5" -> "0.5", "-.5" -> "-0.5": the client's number text made readable without changing its value.
QString NormalizeOracleNumber(QString text);
// A DATE or TIMESTAMP value taken apart.
struct TOracleDateParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    quint32 Nanoseconds = 0;
    int FractionDigits = 0; // digits the column keeps (0 for DATE)
    bool HasOffset = false;
    int OffsetHours = 0, OffsetMinutes = 0;
};

// The 7-byte internal DATE.
TOracleDateParts DecodeOracleDate(const unsigned char* date);
// "yyyy-MM-dd hh:mm:ss" + "." and the fraction digits when there are any + " +hh:mm" with an offset.
QString FormatOracleDate(const TOracleDateParts& parts);
// The value as a QDateTime (local time, or the given offset from UTC).
QDateTime OracleDateToDateTime(const TOracleDateParts& parts);
// Shortest text that reads back as the same binary floating-point value.
QString FormatBinaryDouble(double value);
QString FormatBinaryFloat(float value);
