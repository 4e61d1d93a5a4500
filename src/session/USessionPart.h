#pragma once
// Objects that the session object factory creates by composed class name and then tells what they
// are for (item type, set type, convert type, the session and package they serve). Classes created
// with such arguments implement this interface; the factory calls Setup once, right after creation.

#include <QString>

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TConvertSession;
class TObject;

struct TSessionPartArgs {
    QString ItemType;
    QString SetType;
    // Item type of the page a preview wrapper shows ("Table_Origin").
    QString OriginItemType;
    const TConvertTypeOptions* ConvertTypeOptions = nullptr;
    TConvertSession* Session = nullptr;
    TObject* Package = nullptr;
};

class ISessionPart {
public:
    virtual ~ISessionPart() = default;
    virtual void SetupSessionPart(TConvertSessionObjectFactory& factory, const TSessionPartArgs& args) = 0;
};
