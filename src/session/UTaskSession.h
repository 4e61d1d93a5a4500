#pragma once
// What every saved task has: a file name, the dialogs' filter and default extension, the section of its
// keys and the recent-file list of its kind.

#include "core/UObject.h"
#include "session/USessionFileSetting.h"

#include <memory>

class TRegistryMruList;

class TTaskSession : public TObject {
    PD_CLASS(TTaskSession)
public:
    TTaskSession();
    ~TTaskSession() override;

    // Takes over a kind's setting; the recent list lives under the product key + "\" + sub-key.
    void ApplyFileSetting(const TSessionFileSetting& setting);

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    const QString& FileFilter() const { return FFileFilter; }
    const QString& DefaultExt() const { return FDefaultExt; }
    const QString& SectionName() const { return FSectionName; }
    // The section the models write to: "Convert" when none is set.
    QString EffectiveSectionName() const;
    TRegistryMruList* RecentList() const { return FRecentList.get(); }

protected:
    void AddToRecentList(const QString& fileName);

private:
    std::unique_ptr<TRegistryMruList> FRecentList;
    QString FFileFilter;
    QString FDefaultExt;
    QString FSectionName;
    QString FFileName;
};
