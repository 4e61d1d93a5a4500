#include "session/USourceSetChoiceOptions.h"

int TSourceSetChoiceOptions::IndexOfItem(const QString& itemName) const {
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (GetItemName(i) == itemName) {
            return i;
        }
    }
    return -1;
}
