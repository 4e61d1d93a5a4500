#pragma once
// Rows of one query on the source connection. The reader runs the query as written; a column
// selection narrows it through a column reader.

#include "session/USourceOptions.h"
#include "session/USourceQueryOptions.h"

#include <memory>

class TDBConvertObjectFactory;
class TPartColumnDataReader;
class TStringList;
class TUniDBReader;

class TQuerySourceOptions : public TSourceOptions {
    PD_CLASS(TQuerySourceOptions)
public:
    TQuerySourceOptions();
    ~TQuerySourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // The query, cut to 80 characters and " ..." when it has 85 or more.
    QString GetFullDescription() const override;
    void Refresh() override;
    void PrepareConvert() override;
    TDataReader* CreateDataReader() override;
    void ReadPreviewRows() override;

    // Borrowed; creates the reader of the source database.
    void SetDBConvertObjectFactory(TDBConvertObjectFactory* factory);
    // The trimmed query without a trailing ";".
    QString ReaderSql() const;
    // Source positions of the selected names; the selection in source order gives no indexes.
    QList<int> ColumnIndexes() const;

    TSourceQueryOptions Query;

private:
    // Refuses an empty query, naming the key and the file it came from.
    void CheckHasQuery() const;

    std::unique_ptr<TUniDBReader> FReader;
    QString FFileName; // where the query was loaded from, for messages
    QString FSection;
    std::unique_ptr<TStringList> FColumnIndexes;
    std::unique_ptr<TPartColumnDataReader> FColumnReader;
};
