#pragma once
// Connects the items of a session's source set to its destination set: how many items there are and
// how both sides are configured for one of them.

#include "core/UDataConvertModel.h"

class TSourceSetOptions;
class TDestSetOptions;

class TItemMapOptions : public TDataConvertModel {
    PD_CLASS(TItemMapOptions)
public:
    // Both sets are borrowed from the session.
    void SetSets(TSourceSetOptions* sourceSet, TDestSetOptions* destSet);
    TSourceSetOptions* SourceSetOptions() const { return FSourceSetOptions; }
    TDestSetOptions* DestSetOptions() const { return FDestSetOptions; }

    // The source set's item count unless a map narrows it.
    virtual int GetItemCount() const;
    virtual void ConfigItem(int /*index*/) {}
    // Source name of the item of that index, without configuring it.
    virtual QString GetItemName(int index) const;
    virtual void AfterConvertItem(int /*index*/) {}
    // The destination table the item writes to once configured; empty when the session names it
    // elsewhere (one destination table).
    virtual QString GetItemDestName(int /*index*/) const { return {}; }
    // The item writes into that existing table (made meanwhile by another worker) instead of creating one.
    virtual void UseExistingDest(int /*index*/, const QString& /*destName*/) {}

private:
    TSourceSetOptions* FSourceSetOptions = nullptr;
    TDestSetOptions* FDestSetOptions = nullptr;
};
