#include "session/UConvertItem.h"

void TConvertItem::Assign(bool isMultiItem, TConvertTypeOptions* convertTypeOptions,
                          TSourceOptions* sourceOptions, TDestOptions* destOptions,
                          TConvertRowsSelectOptions* rowsSelectOptions, TConvertMiscOptions* miscOptions) {
    FIsMultiItem = isMultiItem;
    FConvertTypeOptions = convertTypeOptions;
    FSourceOptions = sourceOptions;
    FDestOptions = destOptions;
    FRowsSelectOptions = rowsSelectOptions;
    FMiscOptions = miscOptions;
}
