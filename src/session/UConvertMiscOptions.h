#pragma once
// Error tolerance and conversion log file of a session.

#include "core/UDataConvertModel.h"

class TConvertMiscOptions : public TDataConvertModel {
    PD_CLASS(TConvertMiscOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // 0 means no limit. A new session starts at 0; a file without the key reads as 50.
    int ErrorsToAllow = 0;
    static constexpr int DefaultErrorsToAllowInFile = 50;
    // Empty: no conversion log file.
    QString LogFile;
};
