/*
 * Passes item count and names through to the borrowed source set. Without one it reports zero
 * items and empty names.
 */
#include "session/UItemMapOptions.h"

#include "session/USourceSetOptions.h"

void TItemMapOptions::SetSets(TSourceSetOptions* sourceSet, TDestSetOptions* destSet) {
    FSourceSetOptions = sourceSet;
    FDestSetOptions = destSet;
}

QString TItemMapOptions::GetItemName(int index) const {
    return FSourceSetOptions == nullptr ? QString() : FSourceSetOptions->GetItemName(index);
}

int TItemMapOptions::GetItemCount() const {
    return FSourceSetOptions == nullptr ? 0 : FSourceSetOptions->GetItemCount();
}
