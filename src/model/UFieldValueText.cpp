/*
 * Null or non-date fields keep the field's own text; date-time values go through
 * DateTimeFieldText.
 */
#include "model/UFieldValueText.h"

#include "dac/UUniQuery.h"
#include "model/UFieldTypeUtil.h"

QString FieldValueToText(const TUniField& field) {
    if (field.IsNull() || !IsDateTimeFieldType(field.DataType())) {
        return field.AsString();
    }
    return DateTimeFieldText(field.DataType(), field.AsDateTime());
}
