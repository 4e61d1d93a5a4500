#pragma once

#include "dac/UDataTypes.h"
#include "model/UTableStruct.h"
#include "write/UDataWriter.h"

#include <QDateTime>

// A row sink that writes into a file. The file name may carry date-time macros, expanded when
// the name is set.
class TFileWriter : public TDataWriter {
    PD_CLASS(TFileWriter)
public:
    QString TableName;
    TFieldTypeMap FieldTypes; // by source field name
    QString Encoding;
    QStringList FieldNames;       // output columns
    QStringList SourceFieldNames; // source column i for output column i, to look up FieldTypes

    void SetFileNameTemplate(const QString& fileNameTemplate);
    // Sets the name as it is, without macro expansion.
    void SetFileName(const QString& fileName);
    const QString& GetFileNameTemplate() const { return FileNameTemplate; }
    const QString& GetFileName() const { return FileName; }
    QStringList GetFieldNames() override;
    // Table name, field types and source field names of the source; the output columns too when
    // none are set yet.
    void InitBySourceTableStruct(TTableStruct* sourceStruct) override;

protected:
    // Type of output column index by its source field; ftUnknown when not known.
    TFieldType SourceFieldType(int index) const;

    QString FileNameTemplate;
    QString FileName;
};

// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any case, every occurrence) by the
// parts of now: four-digit year, two-digit month, day, 24-hour hour, minutes and seconds.
QString ExpandFileNameMacros(const QString& fileNameTemplate, const QDateTime& now);
