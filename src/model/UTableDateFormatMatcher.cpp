/*
 * Answers come from the borrowed table structure; without one there is no parser and no date
 * field.
 */
#include "model/UTableDateFormatMatcher.h"

#include "model/UTableStruct.h"

TDateFormatParser* TTableDateFormatMatcher::GetParser() {
    return TableStruct != nullptr ? TableStruct->DateFormatParser() : nullptr;
}

bool TTableDateFormatMatcher::IsDateField(const QString& fieldName) {
    return TableStruct != nullptr && TableStruct->IsDateTimeField(fieldName);
}
