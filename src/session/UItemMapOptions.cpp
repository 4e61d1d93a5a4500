#include "session/UItemMapOptions.h"

#include "session/USourceSetOptions.h"

void TItemMapOptions::SetSets(TSourceSetOptions* sourceSet, TDestSetOptions* destSet) {
    FSourceSetOptions = sourceSet;
    FDestSetOptions = destSet;
}

int TItemMapOptions::GetItemCount() const {
    return FSourceSetOptions == nullptr ? 0 : FSourceSetOptions->GetItemCount();
}
