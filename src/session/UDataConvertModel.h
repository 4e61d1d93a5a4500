#pragma once
// Base of every persisted option object of a conversion session ("model"): each model writes its own
// keys into one section of the session file and reads them back, and can tell whether another object
// of its class holds the same values.

#include "core/UObject.h"

#include <QString>

class TDataConvertModel : public TObject {
    PD_CLASS(TDataConvertModel)
public:
    virtual void SaveToFile(const QString& /*fileName*/, const QString& /*section*/) {}
    virtual void LoadFromFile(const QString& /*fileName*/, const QString& /*section*/) {}
    // True when every persisted value equals the other's; objects of another class never match.
    virtual bool SameAs(const TDataConvertModel& other) const { return other.ClassName() == ClassName(); }
    // Re-reads from the database what the options describe.
    virtual void Refresh() {}
    virtual QString GetDescription() const { return QStringLiteral("DataConvertModel class ") + ClassName(); }
};
