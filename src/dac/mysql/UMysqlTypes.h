#pragma once
// The MySQL provider's native-type table (column type to TFieldType) and the conversions of value
// texts. Values arrive in the text protocol's form on both protocols: numbers and dates as the
// server writes them, texts as UTF-8, binaries and BIT as raw bytes.

#include "dac/UUniProvider.h"

struct st_mysql_field;

enum class TMysqlValueKind { Number, Text, Binary, Bit, Date, DateTime, Time };

struct TMysqlColumn {
    TFieldDef Def;
    TMysqlValueKind Kind = TMysqlValueKind::Text;
};

// useUnicode false gives the narrow text types (ftString, ftFixedChar, ftMemo).
TMysqlColumn DescribeMysqlColumn(const st_mysql_field& field, bool useUnicode);

// data == nullptr is SQL NULL. Zero and partly zero dates ("0000-00-00", "2020-00-15") and dates
// that do not exist in the calendar read as NULL.
bool MysqlValueIsNull(TMysqlValueKind kind, const char* data, unsigned long length);
// Numbers and dates as the server writes them ("yyyy-MM-dd hh:mm:ss[.ffffff]"), BIT as its unsigned
// decimal value, binaries one character per byte (QString::toLatin1 gives the bytes back).
QString MysqlValueAsString(TMysqlValueKind kind, const char* data, unsigned long length);
// MysqlValueAsString into text, in text's own room when nothing else shares it and the value is short
// ASCII: a row loop reads every value of every row, and most then need no allocation.
void MysqlValueIntoString(TMysqlValueKind kind, const char* data, unsigned long length, QString& text);
QByteArray MysqlValueAsBytes(TMysqlValueKind kind, const char* data, unsigned long length);
// Wall-clock value as a UTC QDateTime (no zone shift, millisecond precision); a TIME is counted from
// 1899-12-30 00:00. Invalid for values that are no date.
QDateTime MysqlValueAsDateTime(TMysqlValueKind kind, const char* data, unsigned long length);
