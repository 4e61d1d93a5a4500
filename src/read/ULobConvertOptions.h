#pragma once

#include "core/UDataConvertModel.h"

// Large-object export switches of a source. Stored and compared; they do not change how a value
// is read.
class TLobConvertOptions : public TDataConvertModel {
    PD_CLASS(TLobConvertOptions)
public:
    bool ExportClob = false;
    bool ExportBlob = false;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    virtual void Assign(const TLobConvertOptions& other);
};
