#pragma once
// The rows of one conversion item as options, readers, writers and the statement builder see them:
// the selected field names in order, their data-access and dialect types, per-field date formats
// and NULL texts, load type and update key, and what sampling the source rows found. Owns the date
// format parser of its database type.

#include "core/UObject.h"
#include "core/UStringList.h"
#include "dac/UDataTypes.h"
#include "format/USampleRows.h"

#include <QHash>
#include <QVector>
#include <memory>

class TDateFormatParser;

// Field name -> data-access type, in insertion order; names compared without regard to case.
class TFieldTypeMap {
public:
    void SetType(const QString& field, TFieldType type);
    TFieldType Type(const QString& field) const; // ftUnknown when missing
    bool Contains(const QString& field) const { return FIndex.contains(field.toLower()); }
    bool IsEmpty() const { return FNames.isEmpty(); }
    int Count() const { return static_cast<int>(FNames.size()); }
    const QStringList& Names() const { return FNames; }
    void Clear();

private:
    QStringList FNames;
    QVector<TFieldType> FTypes;
    QHash<QString, int> FIndex;
};

class TTableStruct : public TObject {
    PD_CLASS(TTableStruct)
public:
    TTableStruct();
    ~TTableStruct() override;

    // Empties names and lists; the load type becomes "Replace".
    void Reset();
    // Replaces the date format parser when the type changes: the type's own parser, or the generic
    // one for an empty type. Raises when the type has no registered parser.
    void SetDBType(const QString& dbType);
    const QString& DBType() const { return FDBType; }
    void SetFieldNames(const TStringList& names) { FieldNames = names; }
    // name=ftXxx for every field of FieldNames.
    TStringList GetFieldTypesText() const;
    bool IsDateTimeField(const QString& field) const;
    bool HasAutoDetectDateFormat() const;
    TDateFormatParser* DateFormatParser() const { return FDateFormatParser.get(); }

    // Replaces every "auto detect" date format by the format detected in the field's sample column.
    void ReadSourceSample(const TSampleRows& rows);
    // For file output: date formats of columns whose samples are dates, numeric fields of the rest.
    void ReadSourceSampleForToFile(const TSampleRows& rows);
    // For sources without declared types: memo, date-time, time stamp, integer, float or string.
    void ReadSourceSampleForFieldTypes(const TSampleRows& rows);

    // Sample tests on column i of the sampled rows.
    static bool IsIntegerColumn(const TSampleRows& rows, int i);
    static bool IsFloatColumn(const TSampleRows& rows, int i);
    static bool IsNumberColumn(const TSampleRows& rows, int i);
    static bool HasLongText(const TSampleRows& rows, int i);

    TStringList DateFormats;      // field=date format or "auto detect"
    TStringList NullValues;       // field=text that stands for NULL
    TStringList NumericFields;    // fields whose samples are plain numbers
    TStringList SourceFieldNames; // names in the order a query returned them
    TStringList FieldDBTypes;     // field=dialect type text
    TFieldTypeMap FieldTypes;     // field -> data-access type
    TStringList FieldNames;       // selected fields in order; decides positions
    QString SchemaName;
    QString TableName;
    QString LoadType = QStringLiteral("Replace");
    QString UpdateKey;

private:
    // Raises when position p does not fit the first sampled row.
    void CheckPosition(const TSampleRows& rows, const QString& operation, const QString& field, int p) const;
    bool IsAcceptedDateMask(const QString& mask) const;

    QString FDBType;
    std::unique_ptr<TDateFormatParser> FDateFormatParser;
};
