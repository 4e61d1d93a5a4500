#pragma once

#include "write/UDataWriter.h"

#include <memory>

class TSqlCreator;

// A row sink that writes into a destination table: it holds the table's structure (borrowed, set by
// the destination options) and the statement builder over it (owned).
class TDBWriter : public TDataWriter {
    PD_CLASS(TDBWriter)
public:
    TDBWriter();
    ~TDBWriter() override;

    // Stores the structure and hands it to the statement builder.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* GetTableStruct() const { return TableStruct; }
    TSqlCreator* GetSqlCreator() const { return SqlCreator.get(); }

    QStringList GetFieldNames() override;
    bool NeedInitBySourceTableStruct() override { return false; }
    // True when a destination field's date format is "auto detect".
    bool NeedReadSourceSample() override;
    void ReadSourceSample(const TSampleRows& sampleRows) override;

    // "DataWriter class " + class name + CR LF + " Desc: " + GetDestDesc.
    QString GetDescription();

protected:
    TTableStruct* TableStruct = nullptr;
    std::unique_ptr<TSqlCreator> SqlCreator;
};
