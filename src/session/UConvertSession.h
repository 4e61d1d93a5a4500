#pragma once
// A conversion session: the six option objects ("models") of one conversion, saved and loaded in a
// fixed order, and the per-item configuration the executor walks.

#include "session/UTaskSession.h"

#include <memory>
#include <vector>

class TConvertSessionObjectFactory;
class TDataConvertModel;
class TConvertTypeOptions;
class TSourceSetOptions;
class TDestSetOptions;
class TItemMapOptions;
class TConvertRowsSelectOptions;
class TConvertMiscOptions;
class TConvertItem;

class TConvertSession : public TTaskSession {
    PD_CLASS(TConvertSession)
public:
    // The variable models come from the factory for the convert type; the factory is borrowed and
    // must outlive the session.
    TConvertSession(TConvertSessionObjectFactory& factory, const TConvertTypeOptions& convertTypeOptions);
    ~TConvertSession() override;

    // Keeps a ".bak" copy of an existing file, records the file as the session's and in the recent
    // list, then writes every model.
    virtual void SaveToFile(const QString& fileName);
    virtual void LoadFromFile(const QString& fileName);
    virtual bool SameAs(const TConvertSession& other) const;
    // Writes every model into the session's section (no backup, no recent-list entry).
    virtual void WriteToFile(const QString& fileName);
    virtual bool IsBlank() const;
    virtual std::unique_ptr<TConvertSession> CreateBlank() const;
    // "From : " + source description + CR LF + "To : " + destination description.
    virtual QString GetSummary() const;

    int GetItemCount() const;
    void ConfigItem(int index);
    bool CanConvertItem() const;
    void AfterConvertItem(int index);
    QString GetSourceItemDesc() const;
    // Source name of an item that may not be configurable.
    QString GetItemName(int index) const;
    QString GetDestItemDesc() const;
    // See TItemMapOptions.
    QString GetItemDestName(int index) const;
    void UseExistingDest(int index, const QString& destName);

    TConvertSessionObjectFactory& Factory() const { return FFactory; }
    const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return FModels; }
    TConvertTypeOptions* ConvertTypeOptions() const { return FConvertTypeOptions; }
    TSourceSetOptions* SourceSetOptions() const { return FSourceSetOptions; }
    TDestSetOptions* DestSetOptions() const { return FDestSetOptions; }
    TItemMapOptions* ItemMapOptions() const { return FItemMapOptions; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }
    TConvertItem* ConvertItem() const { return FConvertItem.get(); }

private:
    void CompleteConvertType(const QString& fileName);

    TConvertSessionObjectFactory& FFactory;
    std::vector<std::unique_ptr<TDataConvertModel>> FModels;
    TConvertTypeOptions* FConvertTypeOptions = nullptr;
    TSourceSetOptions* FSourceSetOptions = nullptr;
    TDestSetOptions* FDestSetOptions = nullptr;
    TItemMapOptions* FItemMapOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    std::unique_ptr<TConvertItem> FConvertItem;
};
