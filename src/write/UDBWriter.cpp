/*
 * Base of the table writers: it keeps the borrowed table structure, passes it to the owned
 * statement builder, and answers field names and sample needs from it. Without a structure there
 * are no field names and no sample is asked for.
 */
#include "write/UDBWriter.h"

#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

TDBWriter::TDBWriter() : SqlCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* tableStruct) {
    TableStruct = tableStruct;
    SqlCreator->SetTableStruct(tableStruct);
}

QStringList TDBWriter::GetFieldNames() {
    return TableStruct != nullptr ? TableStruct->FieldNames.Items() : QStringList();
}

bool TDBWriter::NeedReadSourceSample() {
    if (TableStruct == nullptr) {
        return false;
    }
    for (const QString& field : TableStruct->FieldNames.Items()) {
        // The comparison ignores case, so "Auto Detect" also asks for a sample.
        if (TableStruct->DateFormats.Values(field).toLower() == QLatin1String("auto detect")) {
            return true;
        }
    }
    return false;
}

void TDBWriter::ReadSourceSample(const TSampleRows& sampleRows) {
    TableStruct->ReadSourceSample(sampleRows);
}

QString TDBWriter::GetDescription() {
    return QStringLiteral("DataWriter class ") + ClassName() + QStringLiteral("\r\n Desc: ") + GetDestDesc();
}
