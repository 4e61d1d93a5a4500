#pragma once
// Date format matching for the destination columns of one table structure: its date-and-time fields
// get a format detected from their sample column, through the structure's own parser.

#include "format/UDateFormatMatcher.h"

class TTableStruct;

class TTableDateFormatMatcher : public TDateFormatMatcher {
    PD_CLASS(TTableDateFormatMatcher)
public:
    TTableStruct* TableStruct = nullptr; // borrowed

    TDateFormatParser* GetParser() override;
    bool IsEnabled() override { return true; }
    bool IsDateField(const QString& fieldName) override;
};
