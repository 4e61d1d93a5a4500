#include "app/UAppInit.h"

#include "schema/USchemaClassInit.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterSchemaClasses();
}
