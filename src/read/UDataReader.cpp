/*
 * Gives readers default behaviour: "Row N" as row text, a description of class name plus source,
 * and both reopening and preview opening reduce to a full Open.
 */
#include "read/UDataReader.h"

int TDataReader::GetRowIndex() {
    return RowIndex;
}

QString TDataReader::GetRowDesc() {
    return QStringLiteral("Row ") + QString::number(RowIndex);
}

bool TDataReader::HasHeaderRow() {
    return HeaderRow;
}

QString TDataReader::GetDescription() {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           GetSourceDesc();
}

void TDataReader::Reopen() {
    Open();
}

void TDataReader::OpenFirst(int /*rowCount*/) {
    Open();
}

QString TDataReader::FilteredValue(int index) {
    return GetValue(index);
}

bool TDataReader::IsRecordCountUnknown() {
    // A reader reports -1 as its record count when counting failed.
    return GetRecordCount() == -1;
}
