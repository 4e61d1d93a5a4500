#pragma once
// Many-to-many item map: the included source-to-destination table pairs, a column map per source
// table, creation of missing destination tables before their rows and of their indexes after them.

#include "session/UItemMapItem.h"
#include "session/UItemMapOptions.h"
#include "session/USessionPart.h"

#include <memory>

class TDBObjectFactory;
class TTableItemMapDestColumnOptions;
class TTableItemMapSourceColumnOptions;

class TNToNItemMapOptions : public TItemMapOptions, public ISessionPart {
    PD_CLASS(TNToNItemMapOptions)
public:
    TNToNItemMapOptions();
    ~TNToNItemMapOptions() override;

    void SetupSessionPart(TConvertSessionObjectFactory& factory, const TSessionPartArgs& args) override;
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    int GetItemCount() const override;
    QString GetItemName(int index) const override;
    void ConfigItem(int index) override;
    void AfterConvertItem(int index) override;
    QString GetItemDestName(int index) const override;
    void UseExistingDest(int index, const QString& destName) override;

    // Borrowed; the destination factory also supplies the schema's table list for new tables.
    void SetFactories(TDBObjectFactory* sourceFactory, TDBObjectFactory* destFactory);
    // Position of the index-th included item; raises "TNToNItemMapOptions.GetOriginIndex(<index>)".
    int GetOriginIndex(int index) const;

    QList<TItemMapItem> Items;
    TTableItemMapDestColumnOptions* DestColumnOptions() const { return FDestColumns.get(); }

private:
    void MatchChosenItems(const QString& fileName, const QString& section);

    std::unique_ptr<TTableItemMapSourceColumnOptions> FSourceColumns;
    std::unique_ptr<TTableItemMapDestColumnOptions> FDestColumns;
};
