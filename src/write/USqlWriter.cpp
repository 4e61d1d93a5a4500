#include "write/USqlWriter.h"

#include "core/UException.h"
#include "model/UDBHelper.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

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
    const QString rowSql = SqlCreator->GetWriteSql();
    OpenForRun();
    RowsSinceCommit = 0;
    Uncommitted = false;
    try {
        if (TableStruct->LoadType.toLower() == QLatin1String("replace")) {
            WriteStatement(SqlCreator->GetDeleteSql());
            Uncommitted = true;
        }
    } catch (...) {
        Close();
        throw;
    }
    Row.SetText(SqlCreator->Helper()->ScriptStatement(rowSql), SqlCreator->BackslashEscapes());
}

void TSqlWriter::OpenForRun() {
    // Said here, since a folder that cannot be made is the usual fault of a script path.
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw EInOutError(QStringLiteral("Cannot create the folder \"") + folder +
                          QStringLiteral("\" of the SQL file \"") + FileName + QLatin1Char('"'));
    }
    const bool newFile = !(ContinueFile && StartedFile);
    if (newFile) {
        Open();
    } else {
        Append();
    }
    StartedFile = true;
    try {
        if (newFile) {
            WriteText(SqlCreator->Helper()->ScriptHeader(StopOnError));
        }
        // Statements that came before the file (the CREATE TABLE of this table) come before its rows.
        const QStringList pending = std::exchange(PendingStatements, {});
        for (const QString& sql : pending) {
            WriteStatement(sql);
        }
    } catch (...) {
        Close();
        throw;
    }
}

void TSqlWriter::WritePendingStatements() {
    if (PendingStatements.isEmpty()) {
        return;
    }
    CheckTableStruct();
    OpenForRun();
    Close();
}

void TSqlWriter::WriteStatement(const QString& sql) {
    WriteText(SqlCreator->Helper()->ScriptStatement(sql));
}

void TSqlWriter::AddStatement(const QString& sql) {
    if (IsOpen()) {
        WriteStatement(sql);
        return;
    }
    if (!StartedFile) {
        PendingStatements.append(sql);
        return;
    }
    Append();
    try {
        WriteStatement(sql);
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void TSqlWriter::Commit() {
    if (Uncommitted) {
        RowsSinceCommit = 0;
        Uncommitted = false;
        WriteStatement(QStringLiteral("COMMIT"));
    }
}

void TSqlWriter::BeginRecord() {
    Row.Clear();
    SqlCreator->BeginScriptRow();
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
    WriteText(SqlCreator->FinishScriptRow(Row.Fill()));
    // As the database writer commits: a script run stops with the same rows kept.
    Uncommitted = true;
    if (++RowsSinceCommit >= SqlCreator->Helper()->GetCommitInterval()) {
        Commit();
    }
}

void TSqlWriter::AfterWork() {
    if (IsOpen()) {
        try {
            Commit();
        } catch (...) {
            Close();
            throw;
        }
    }
    Close();
}

QString TSqlWriter::GetDestDesc() {
    return QStringLiteral("To File: ") + FileName;
}
