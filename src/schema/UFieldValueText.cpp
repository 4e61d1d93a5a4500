/*
 * Gives a field value as text: nulls and non-date types use AsString, and dates and times use the
 * per-type canonical form.
 */
#include "schema/UFieldValueText.h"

#include "dac/UUniQuery.h"
#include "schema/UFieldTypeUtil.h"

QString FieldValueToText(const TUniField& field) {
    if (field.IsNull() || !IsDateTimeFieldType(field.DataType())) {
        return field.AsString();
    }
    return DateTimeFieldText(field.DataType(), field.AsDateTime());
}
