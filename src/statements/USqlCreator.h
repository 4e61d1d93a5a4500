#pragma once
// Builds the row statements that write into a target table (parameterised insert, update, upsert,
// and the statements that empty the table) and their literal form for SQL output files. Works on a
// table structure (borrowed) and owns the target's dialect helper and a number format parser.

#include "core/UObject.h"
#include "dac/UDataTypes.h"
#include "format/UNumberFormatParser.h"
#include "format/USampleRows.h"
#include "format/UValueClass.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

class TDBHelper;
class TFieldTypeMap;
class TTableStruct;

// One row's statement text with its value placeholders found once: a row's values go in with a single
// copy of the text instead of a rescan of the whole row for every value.
class TSqlRowTemplate {
public:
    void SetText(const QString& text, bool backslashEscapes);
    const QString& Text() const { return FText; }
    // Starts a new row: the values set so far are forgotten.
    void Clear();
    // The text that replaces every occurrence of target (outside literals) in this row.
    void Set(int index, QString target, QString literal);
    // The text with every value set since Clear in place of its target.
    QString Fill();

private:
    struct TValue {
        QString target;
        QString literal;
        bool set = false;
        QString positionsOf; // the target the positions were found for
        QList<int> positions;
    };
    struct TSpan {
        int at;
        int length;
        int index;
    };
    QString FillOneByOne() const;

    QString FText;
    bool FBackslashEscapes = false;
    std::vector<TValue> FValues;
    std::vector<TSpan> FSpans;
};

class TSqlCreator : public TObject {
    PD_CLASS(TSqlCreator)
public:
    TSqlCreator();
    ~TSqlCreator() override;

    // Stores the structure and creates the helper of its database type.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    TDBHelper* Helper() const { return FHelper.get(); }
    // Numeric fields known from a source type map (for structures without types of their own).
    void SetNumericFields(const TFieldTypeMap& typeMap);
    // Date formats and numeric fields from the sampled rows, for file output.
    void ReadSourceSample(const TSampleRows& rows);
    // Parameter names, field classes, number formats and value expressions for the current fields.
    void Prepare();

    // The statement of the load type: update, upsert, or insert for anything else. Runs Prepare.
    QString GetWriteSql();
    QString GetInsertSql() const;
    // The insert statement up to and including its "values" word.
    QString GetInsertHead() const;
    // Insert whose parameters are named ":" + field name. Runs Prepare.
    QString GetInsertSqlByFieldNames();
    // Raises when the update key is not one of the fields: without a where clause every row of
    // the table would be overwritten.
    QString GetUpdateSql() const;
    QString GetUpsertSql() const;
    QString GetTruncateSql() const;
    QString GetDeleteSql() const;

    QString GetTableName() const;
    QString GetParamName(int index) const { return FParamNames.value(index); }
    const QStringList& ParamNames() const { return FParamNames; }
    const QStringList& ValueExpressions() const { return FValueExpressions; }
    TFieldType GetFieldType(int index) const;
    QString GetFieldTypeName(int index) const;
    bool IsDateField(const QString& field) const { return FDateFields.contains(field.toLower()); }
    bool IsNumericField(const QString& field) const { return FNumericFields.contains(field.toLower()); }
    bool IsLobField(const QString& field) const { return FLobFields.contains(field.toLower()); }
    bool HasLobFields() const { return !FLobFields.isEmpty(); }
    bool HasBinaryLob() const { return FHasBinaryLob; }
    bool HasFieldDBType(const QString& dbType) const;
    void ClearDateFormats();

    bool IsNullValue(const QString& field, const QString& value) const;
    static bool IsEmptyDate(QStringView value);

    // The statement with the field's parameter replaced by the literal SQL form of value.
    virtual QString GetValueSql(const QString& statement, int index, const QString& value);
    // The same value put into a row template (the row is filled once all its values are set).
    void SetRowValue(TSqlRowTemplate& row, int index, const QString& value);
    // The last value given to GetValueSql or SetRowValue was not NULL but became the literal null (a
    // null marker, an empty date or number): callers count such changes for the report.
    bool LastValueNulled() const { return FLastValueNulled; }
    // Script rows: a binary value too long for a literal goes into a variable of the row; the
    // finished row then becomes the dialect's block that fills those variables first.
    void BeginScriptRow();
    QString FinishScriptRow(QString statement);
    bool BackslashEscapes() const { return FBackslashEscapes; }

    // The field's number text in the target's form ("DB" or "SQL"); the field's number format is
    // learned from the first value it sees.
    QString ParseNumber(int index, const QString& text, const QString& target);
    QDateTime ParseDate(int index, const QString& text);
    QString FormatDate(const QString& field, const QString& value);

    static QString MakeParamName(const QString& fieldName);
    static QString NextUniqueName(const QString& name, int maxLength, int suffixLength);

private:
    void MakeParamNames();
    void ClassifyFields();
    void BuildValueExpressions();
    QString DateValueExpression(int index) const;
    QString StringToDateExpression(int index, const QString& format, TFieldType type) const;
    QLatin1StringView PlainDateMask(int index) const;
    QString PlainExpression(int index) const;
    QString DateFormatOf(const QString& field);
    QString DateLiteral(int index, const QString& value, QString& target);
    QString OwnLayoutDateLiteral(int index, const QString& value, QString& target);
    QString NumericLiteral(int index, const QString& value);
    QString BooleanLiteral(int index, const QString& value);
    QString BinaryLiteral(int index, const QString& value);
    QString TextLiteral(const QString& value) const;
    // The text that stands for the field in a statement (target) and the SQL form of value for it.
    void ValueLiteral(int index, const QString& value, QString& target, QString& literal);
    void ValueLiteralOf(int index, const QString& value, QString& target, QString& literal);
    bool FLastValueNulled = false;
    enum class TLiteralKind : unsigned char { Unknown, Date, Boolean, Numeric, Binary, Text };
    struct TFieldLiteral {
        TLiteralKind Kind = TLiteralKind::Unknown;
        // For a date field: the layout whose valid texts the statement may take as they are
        // (see PlainDateMask); empty when every text goes through the string-to-date expression.
        QLatin1StringView PlainDateMask;
        // The destination column's class (exact number for a field of unknown type).
        TValueClass Class = TValueClass::Text;
        // A text column of the national character set (NCHAR, NVARCHAR2, NCLOB).
        bool National = false;
    };
    // The field's class for literals, looked up once per field (cleared when the classes change).
    const TFieldLiteral& LiteralOf(int index);
    QString InsertSql(const QStringList& values) const;
    // The update key as spelled in the field list; empty when it is not one of the fields.
    QString KeyField() const;
    // The key field, or the error naming the update key that is not one of the fields.
    QString CheckedKeyField() const;

    TTableStruct* FTableStruct = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    QStringList FParamNames;
    QSet<QString> FDateFields; // lower-cased names
    QSet<QString> FNumericFields;
    QSet<QString> FLobFields;
    QStringList FValueExpressions;
    QStringList FPlainExpressions; // ":" + parameter name, by field
    std::vector<TFieldLiteral> FLiteralKinds;
    QStringList FNumericFieldsFromTypes;
    TNumberFormatParser FNumberParser;
    std::vector<TNumberFormat> FNumberFormats;
    bool FHasBinaryLob = false;
    bool FBackslashEscapes = false;           // the dialect escapes quotes in literals with a backslash
    QHash<QString, QString> FDateFormatCache; // field -> its DateFormats entry, as read
    QStringList FRowLobVariables;             // of the script row being filled
    QList<QByteArray> FRowLobValues;
};
