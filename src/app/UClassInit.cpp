#include "app/UAppInit.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
}
