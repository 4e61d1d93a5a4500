#include "app/UAppInit.h"
#include "session/USessionClassInit.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterSessionClasses();
}
