#pragma once
// Decides which destination columns get a detected date format: the base answers for nobody; the
// table matcher answers for the date fields of a table structure.

#include "core/UObject.h"
#include "format/USampleRows.h"

class TDateFormatParser;

class TDateFormatMatcher : public TObject {
    PD_CLASS(TDateFormatMatcher)
public:
    // The detected database format of the field's sample column; empty when the matcher is not
    // enabled, the field is not a date field, or there is no parser.
    QString Match(const QString& fieldName, int columnIndex, const TSampleRows& rows);

    TDateFormatParser* Parser = nullptr; // borrowed

    // Virtual operations, in this order.
    virtual TDateFormatParser* GetParser() { return Parser; }
    virtual QString DetectColumnFormat(const TSampleRows& rows, int columnIndex);
    virtual bool IsEnabled() { return false; }
    virtual bool IsDateField(const QString&) { return false; }
};
