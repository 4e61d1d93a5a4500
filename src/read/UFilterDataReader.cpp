/*
 * Hands every reader call to the wrapped Inner reader unchanged, and subclasses override only the
 * calls they narrow. Inner is used without a null check in each member, so it must be set before
 * any call.
 */
#include "read/UFilterDataReader.h"

int TFilterDataReader::GetRowIndex() {
    return Inner->GetRowIndex();
}

QString TFilterDataReader::GetRowDesc() {
    return Inner->GetRowDesc();
}

bool TFilterDataReader::HasHeaderRow() {
    return Inner->HasHeaderRow();
}

QString TFilterDataReader::GetDescription() {
    // The inner reader's description is nested, so a chain of wrappers names each class from the
    // outside in.
    return QStringLiteral("FilterDataReader class ") + ClassName() + QStringLiteral("\r\n ") +
           Inner->GetDescription();
}

void TFilterDataReader::Open() {
    Inner->Open();
}

void TFilterDataReader::Close() {
    Inner->Close();
}

void TFilterDataReader::GotoIndex(int index) {
    Inner->GotoIndex(index);
}

bool TFilterDataReader::HasNext() {
    return Inner->HasNext();
}

void TFilterDataReader::Next() {
    Inner->Next();
}

QString TFilterDataReader::GetFieldName(int index) {
    return Inner->GetFieldName(index);
}

QString TFilterDataReader::GetValue(int index) {
    return Inner->GetValue(index);
}

QString TFilterDataReader::FilteredValue(int index) {
    // Goes to the inner FilteredValue rather than GetValue, so the inner reader's handling of
    // large objects still applies through the wrapper.
    return Inner->FilteredValue(index);
}

int TFilterDataReader::GetRecordCount() {
    return Inner->GetRecordCount();
}

int TFilterDataReader::GetFieldCount() {
    return Inner->GetFieldCount();
}

QString TFilterDataReader::GetSourceDesc() {
    return Inner->GetSourceDesc();
}

QList<QPair<QString, int>> TFilterDataReader::TakeNulledValues() {
    return Inner->TakeNulledValues();
}

QString TFilterDataReader::GetBadFileName() {
    return Inner->GetBadFileName();
}
