#pragma once
// Statement with named parameters (":name"), prepare, array execution and a forward-only cursor.

#include "core/UObject.h"
#include "core/UStringList.h"
#include "dac/UUniProvider.h"

#include <QVariant>
#include <memory>
#include <vector>

class TUniConnection;
class TUniQuery;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput };

// A named parameter: one value, or ValueCount elements for array binding. A null element is an
// invalid QVariant. Values are QString, qlonglong, double, bool, QDateTime or QByteArray. Array
// elements may instead be given as text items (SetItemText): their UTF-8 form is kept in one buffer
// of the parameter, so that a batch of texts is not a batch of separate allocations that live until it
// runs; Item() gives such an element as a QString.
class TUniParam {
public:
    explicit TUniParam(QString name) : Name(std::move(name)) {}

    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
    // The value goes into a column of the national character set (NCHAR, NVARCHAR2, NCLOB): texts
    // are bound in that set, so that characters the database set lacks are not lost on the way.
    bool National = false;

    void Clear();
    bool IsNull() const { return !FValues.front().isValid() && !IsTextItem(0); }
    const QVariant& Value() const { return FValues.front(); }

    // Each setter also sets DataType unless it is already a compatible large-object type.
    void SetAsString(const QString& value);
    void SetAsWideString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBytes(const QByteArray& value);
    // Text large object (ftMemo, ftWideMemo, ftOraClob...) or binary (ftBlob, ftOraBlob...).
    void LoadFromText(const QString& value, TFieldType lobType);
    void LoadFromBytes(const QByteArray& value, TFieldType lobType);

    // Array binding.
    void SetValueCount(int count);
    int ValueCount() const { return static_cast<int>(FValues.size()); }
    void SetItem(int index, const QVariant& value) {
        DropTextItem(index);
        FValues[index] = value;
    }
    // A text element, kept as UTF-8 (an unpaired surrogate becomes the replacement character).
    void SetItemText(int index, QStringView text);
    void ClearItem(int index) {
        DropTextItem(index);
        FValues[index] = QVariant();
    }
    // Elements [first, end) become null.
    void ClearItems(int first, int end);
    QVariant Item(int index) const {
        return IsTextItem(index) ? QVariant(TextItemString(index)) : FValues[index];
    }
    bool IsTextItem(int index) const {
        return FTextItems > 0 && FTextRefs[static_cast<size_t>(index)].Start >= 0;
    }
    // The UTF-8 bytes of a text element; valid until the parameter's elements change.
    QByteArrayView TextItem(int index) const {
        const TTextRef& ref = FTextRefs[static_cast<size_t>(index)];
        return {FTextBytes.data() + ref.Start, ref.Size};
    }
    // The value element (not a text element); an invalid QVariant for null and for text elements.
    const QVariant& ValueItem(int index) const { return FValues[index]; }

private:
    struct TTextRef {
        qsizetype Start = -1; // -1: not a text element
        qsizetype Size = 0;
    };
    void DropTextItem(int index) {
        if (IsTextItem(index)) {
            DropTextRef(FTextRefs[static_cast<size_t>(index)]);
        }
    }
    void DropTextRef(TTextRef& ref);
    QString TextItemString(int index) const;

    std::vector<QVariant> FValues{QVariant()};
    std::vector<TTextRef> FTextRefs; // per element once a text element was set
    std::vector<char> FTextBytes;    // grows, never shrinks: a batch reuses the last one's room
    qsizetype FTextUsed = 0;         // bytes of FTextBytes in use
    int FTextItems = 0;              // text elements set
};

// A column of the open cursor; values are those of the current row.
class TUniField {
public:
    TUniField(TUniQuery* query, int index) : FQuery(query), FIndex(index) {}
    const QString& FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    int Precision() const;
    int Scale() const;
    bool IsNull() const;
    // See IProviderStatement::IsInvalidDate.
    bool IsInvalidDate() const;
    QString AsString() const; // "" for null
    QByteArray AsBytes() const;
    QDateTime AsDateTime() const;
    // See IProviderStatement::DateTextIsValue.
    bool DateTextIsValue() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    int Index() const { return FIndex; }

private:
    TUniQuery* FQuery;
    int FIndex;
};

struct TUniQueryOptions {
    bool TrimFixedChar = true;
    bool QueryRecCount = false;
    bool AutoPrepare = false;
    bool StrictUpdate = true;
};

class TUniQuery : public TComponent {
    PD_CLASS(TUniQuery)
public:
    explicit TUniQuery(TComponent* owner = nullptr);
    ~TUniQuery() override;

    TUniConnection* Connection = nullptr;
    bool UniDirectional = false;
    int FetchRows = 25;
    // Off: a text is sent as it is written, with no ":name" parameters looked for (for statements that
    // carry their values in the text).
    bool ParamCheck = true;
    TUniQueryOptions Options;
    TStringList SpecificOptions; // "FetchAll" ("True": read the whole result at once; default streams)

    // Setting the text closes the cursor, unprepares, and rebuilds the parameter list from the
    // ":name" occurrences (parameters of the same name keep their type and value).
    void SetSQL(const QString& sql);
    const QString& SQL() const { return FSQL; }

    int ParamCount() const { return static_cast<int>(FParams.size()); }
    TUniParam* Params(int index) const { return FParams[index].get(); }
    TUniParam* FindParam(const QString& name) const;   // case-insensitive; null when missing
    TUniParam* ParamByName(const QString& name) const; // raises EUniError "Parameter 'x' not found"

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return FPrepared; }

    // Runs the statement; one that yields rows opens the cursor on its first row. After an array
    // execution the executed elements [offset, offset + iterations) of every parameter are null again,
    // so a later batch never repeats a value it was not given.
    void Execute(int iterations = 1, int offset = 0);
    void ExecSQL() { Execute(); }
    void Open(); // Execute that requires a result set
    // Prepares the statement and reads its result columns without running it (no rows, not active);
    // false when the provider can only learn them by running the statement.
    bool Describe();
    void Close();
    bool Active() const { return FActive; }
    bool Eof() const { return FEof; }
    void Next();
    qint64 RowsAffected() const;
    // Failed iterations of the last array execution (0-based index, message).
    std::vector<std::pair<int, QString>> RowErrors() const;
    // See IProviderStatement::RunsPastRowErrors.
    bool RunsPastRowErrors() const { return FStatement && FStatement->RunsPastRowErrors(); }
    // With Options.QueryRecCount the rows are counted by "SELECT COUNT(*) FROM (<sql>) t" when a
    // SELECT is opened (before its rows stream, so the count never competes with them); a failed count
    // raises its error here, not from Open. Otherwise: the rows fetched so far. -1 for a count beyond
    // the int range.
    int RecordCount();

    int FieldCount() const;
    TUniField* Fields(int index);
    TUniField* FindField(const QString& name);   // case-insensitive; null when missing
    TUniField* FieldByName(const QString& name); // raises EUniError "Field 'x' not found"

    // For TUniField.
    const TFieldDef& FieldDef(int index) const;
    IProviderStatement* Statement() const { return FStatement.get(); }
    // For TUniConnection: drops the provider statement (closing the cursor) before the connection goes.
    void ReleaseStatement();

private:
    void RebuildParams();
    void EnsureStatement();
    void BuildFields();
    void CountRecords();
    void ClearExecutedItems(int iterations, int offset);
    std::vector<TUniParam*> ParamList() const;

    QString FSQL;
    TSqlLexRules FLexRules;
    std::vector<TParamOccurrence> FOccurrences;
    std::vector<std::unique_ptr<TUniParam>> FParams;
    std::unique_ptr<IProviderStatement> FStatement;
    TUniConnection* FStatementConnection = nullptr;
    std::vector<std::unique_ptr<TUniField>> FFields;
    bool FPrepared = false;
    bool FActive = false;
    bool FEof = true;
    int FFetched = 0;
    qint64 FRecordCount = -1;
    QString FCountError;
    int FCountErrorCode = 0;
    bool FCountFailed = false;
};
