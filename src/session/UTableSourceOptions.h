#pragma once
// Rows of one source table: schema, table and the column selection. The reader comes from the
// source connection's convert object factory and always selects exactly the chosen columns.

#include "session/USourceOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"

#include <memory>

class TDBConvertObjectFactory;
class TDBHelper;
class TDBObjectFactory;
class TUniDBReader;

class TTableSourceOptions : public TSourceOptions {
    PD_CLASS(TTableSourceOptions)
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    // A section named "unload" without selected names takes "SelectedFields", else "UnloadFields".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetFullDescription() const override;
    void SetItem(const QString& schema, const QString& itemName) override;
    void Refresh() override;
    void PrepareConvert() override;
    TDataReader* CreateDataReader() override;

    // Borrowed; creates the reader and the name quoting of the source database.
    void SetDBConvertObjectFactory(TDBConvertObjectFactory* factory);
    // Borrowed; the source logon names the connection in descriptions, its dictionary gives the
    // default schema and the schema's tables.
    void SetDBObjectFactory(TDBObjectFactory* factory);
    // The source logon's caption; empty without a source.
    QString GetConnectionCaption() const;
    TUniDBReader* Reader() const { return FReader.get(); }
    // The table as the reader's SELECT names it.
    QString QualifiedTableName() const { return QualifiedName(); }

    // Rows whose integer key lies in Low..High (both included); no range reads every row. A new item
    // clears it.
    struct TKeyRange {
        QString Column;
        qint64 Low = 0;
        qint64 High = 0;
    };
    void SetKeyRange(const TKeyRange& range) { FKeyRange = range; }
    const TKeyRange& KeyRange() const { return FKeyRange; }

    TSourceSchemaOptions Schema;
    TSourceTableOptions Table;
    QStringList LegacyFieldNames;

private:
    QString QualifiedName() const;
    [[noreturn]] void RaiseUnreadable() const;
    void PointReader(const QString& sql);

    TDBConvertObjectFactory* FFactory = nullptr;
    TDBObjectFactory* FDBFactory = nullptr;
    std::unique_ptr<TUniDBReader> FReader;
    std::unique_ptr<TDBHelper> FHelper;
    TKeyRange FKeyRange;
};
