#pragma once
// Base of the options that say where the rows of one conversion item come from (a table, a query):
// the persisted column selection, the source's column names and preview rows. Concrete classes add
// their own keys after the base's, the reader and the table structure.

#include "core/UDataConvertModel.h"

#include <QList>
#include <QStringList>
#include <memory>

class TDataReader;
class TTableStruct;

class TSourceOptions : public TDataConvertModel {
    PD_CLASS(TSourceOptions)
public:
    TSourceOptions();
    ~TSourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // Base text, CR LF, "Source:" and the full description.
    QString GetDescription() const override;

    // "DB: <caption>, Table: [schema.]table", a query's text, ... (what GetSummary shows).
    virtual QString GetFullDescription() const = 0;
    // Short name of the current item for per-item reports: the trimmed table name.
    virtual QString GetShortName() const { return SourceTableName.trimmed(); }
    // Points the options at one item of a chosen set (schema and table or collection name).
    virtual void SetItem(const QString& schema, const QString& itemName);
    // Before an item runs: refresh, settle the column selection, point the reader at what is converted.
    virtual void PrepareConvert() = 0;
    // The reader the executor uses for the item (owned by the options).
    virtual TDataReader* CreateDataReader() = 0;
    // The columns the reader delivers, in its order, with their data-access types as the last
    // Refresh read them (owned by the options; rebuilt by every call, so call it after PrepareConvert).
    virtual TTableStruct* GetTableStruct();
    // The preview rows cut to the columns the reader delivers, in its order.
    QList<QStringList> SelectedPreviewRows() const;
    // Fills PreviewRows when a caller needs sample rows that Refresh did not read (a query's refresh
    // reads only its columns, so that the query runs no more often than the conversion needs).
    virtual void ReadPreviewRows() {}

    void ClearColumnSelection();
    // Drops a selection naming a column beyond the source, then selects all columns when none is.
    void SettleColumnSelection();
    // Every selected name must be a source column: spelt exactly so, else the only column that differs
    // from it in letter case alone, whose spelling it then takes; raises naming the column otherwise.
    void ResolveSelectedNames();

    QString SetType = QStringLiteral("SetType1To1");
    QString ItemName;
    QString SourceTableName;
    bool MapColumns = false;
    QList<int> SelectedIndexes; // 0-based
    QStringList SelectedNames;
    QStringList AllColumnNames;     // not persisted
    QStringList AllColumnKinds;     // not persisted: data-access type names, in column order
    QList<QStringList> PreviewRows; // not persisted, up to 10 rows

    // "1|3" <-> {0, 2}; parts that are not numbers are skipped.
    static QString IndexesToText(const QList<int>& indexes);
    static QList<int> TextToIndexes(const QString& text);
    // Parts of a "|" list; an empty text is an empty list.
    static QStringList SplitBars(const QString& text);

protected:
    // Clears and re-reads the column names and up to 10 preview rows through the reader.
    void ReadColumnsAndPreview(TDataReader& reader);
    // Up to count rows of an open reader into PreviewRows.
    void ReadRows(TDataReader& reader, int count);

private:
    // Source positions of the delivered columns: the selected names when they all exist, else the
    // selected indexes that exist.
    QList<int> DeliveredIndexes() const;

    std::unique_ptr<TTableStruct> FTableStruct;
};
