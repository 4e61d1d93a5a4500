/*
 * Class registration delegates entirely to the engine's registration.
 */
#include "app/UAppInit.h"

#include "session/UEngineInit.h"

void RegisterAllClasses() {
    RegisterEngineClasses();
}
