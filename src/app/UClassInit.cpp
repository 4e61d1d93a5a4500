#include "app/UAppInit.h"

#include "read/UDateFormatParserClassInit.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterDateFormatParserClasses();
}
