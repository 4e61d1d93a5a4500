#pragma once

#include "core/UObject.h"

#include <QString>

// Base of every persisted option object of a conversion session: saved to and loaded from one
// section of a session file, compared, and refreshed from the database.
class TDataConvertModel : public TObject {
    PD_CLASS(TDataConvertModel)
public:
    virtual void SaveToFile(const QString& fileName, const QString& section) = 0;
    virtual void LoadFromFile(const QString& fileName, const QString& section) = 0;
    virtual bool SameAs(const TDataConvertModel& other) const = 0;
    virtual void Refresh() {}
    virtual QString GetDescription() const { return QStringLiteral("DataConvertModel class ") + ClassName(); }
};
