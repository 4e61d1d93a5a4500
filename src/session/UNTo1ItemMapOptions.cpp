/*
 * Points the source set at the item and tells the shared destination options that this is a
 * many-to-one run and whether this item is the first or the last one.
 */
#include "session/UNTo1ItemMapOptions.h"

#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USourceSetOptions.h"

void TNTo1ItemMapOptions::ConfigItem(int index) {
    SourceSetOptions()->ConfigItem(index);
    TDestOptions* dest = DestSetOptions()->DestOptions();
    dest->ManyToOne = true;
    dest->FirstItem = index == 0;
    // When there is a single item, it is both the first and the last.
    dest->LastItem = index == GetItemCount() - 1;
}
