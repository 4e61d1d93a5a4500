#include "write/USqlWriter.h"

#include "core/UException.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString StatementEnd = QStringLiteral(";\r\n");
} // namespace

TSqlWriter::TSqlWriter() : SqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct) {
    TableStruct = tableStruct;
    FieldNames.clear();
    if (tableStruct != nullptr) {
        SqlCreator->SetTableStruct(tableStruct);
        FieldNames = tableStruct->FieldNames.Items();
    }
}

void TSqlWriter::CheckTableStruct() const {
    if (TableStruct == nullptr || TableStruct->FieldNames.Count() == 0) {
        throw Exception(QStringLiteral("FieldNames is not init."));
    }
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct* sourceStruct) {
    TFlatFileWriter::InitBySourceTableStruct(sourceStruct);
    SqlCreator->SetNumericFields(sourceStruct->FieldTypes);
}

void TSqlWriter::ReadSourceSample(const TSampleRows& sampleRows) {
    CheckTableStruct();
    SqlCreator->ReadSourceSample(sampleRows);
}

void TSqlWriter::BeforeWork() {
    CheckTableStruct();
    // The row statement first: a load type that cannot be written leaves the older file in place.
    const QString rowSql = SqlCreator->GetWriteSql() + StatementEnd;
    // Said here, since a folder that cannot be made is the usual fault of a script path.
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw EInOutError(QStringLiteral("Cannot create the folder \"") + folder +
                          QStringLiteral("\" of the SQL file \"") + FileName + QLatin1Char('"'));
    }
    if (ContinueFile && StartedFile) {
        Append();
    } else {
        Open();
    }
    StartedFile = true;
    if (TableStruct->LoadType.toLower() == QLatin1String("replace")) {
        try {
            WriteText(SqlCreator->GetDeleteSql() + StatementEnd);
        } catch (...) {
            Close();
            throw;
        }
    }
    Row.SetText(rowSql, SqlCreator->BackslashEscapes());
}

void TSqlWriter::BeginRecord() {
    Row.Clear();
}

void TSqlWriter::CheckPrepared() {
    // A writer shared by the items of a session is prepared by the first one; when that item
    // failed before, the statement builder has no statement.
    if (!IsOpen()) {
        throw Exception(QStringLiteral("The writer of ") + GetDestDesc() +
                        QStringLiteral(" is not prepared."));
    }
}

void TSqlWriter::SetValue(int index, const QString& value) {
    CheckPrepared();
    SqlCreator->SetRowValue(Row, index, value);
}

void TSqlWriter::Write() {
    CheckPrepared();
    WriteText(Row.Fill());
}

void TSqlWriter::AfterWork() {
    Close();
}

QString TSqlWriter::GetDestDesc() {
    return QStringLiteral("To File: ") + FileName;
}
