#include "write/USqlWriter.h"

#include "schema/USqlCreator.h"
#include "schema/UTableStruct.h"

namespace {
const QString StatementEnd = QStringLiteral(";\r\n");
} // namespace

TSqlWriter::TSqlWriter() : SqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct) {
    TableStruct = tableStruct;
    SqlCreator->SetTableStruct(tableStruct);
    FieldNames = tableStruct->FieldNames.Items();
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct* sourceStruct) {
    TFlatFileWriter::InitBySourceTableStruct(sourceStruct);
    SqlCreator->SetNumericFields(sourceStruct->FieldTypes);
}

void TSqlWriter::ReadSourceSample(const TSampleRows& sampleRows) {
    SqlCreator->ReadSourceSample(sampleRows);
}

void TSqlWriter::BeforeWork() {
    Open();
    if (TableStruct != nullptr && TableStruct->LoadType.toLower() == QLatin1String("replace")) {
        WriteText(SqlCreator->GetDeleteSql() + StatementEnd);
    }
    Row.SetText(SqlCreator->GetWriteSql() + StatementEnd, SqlCreator->BackslashEscapes());
}

void TSqlWriter::BeginRecord() {
    Row.Clear();
}

void TSqlWriter::SetValue(int index, const QString& value) {
    SqlCreator->SetRowValue(Row, index, value);
}

void TSqlWriter::Write() {
    WriteText(Row.Fill());
}

void TSqlWriter::AfterWork() {
    Close();
}

QString TSqlWriter::GetDestDesc() {
    return QStringLiteral("To File: ") + FileName;
}
