#pragma once
// The rule by which a field value of a data-access result becomes text.

#include <QString>

class TUniField;

// The field's current value as text: dates and times by DateTimeFieldText, everything else by the
// field's own conversion ("" for null).
QString FieldValueToText(const TUniField& field);
