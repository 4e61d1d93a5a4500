#include "app/UAppInit.h"

#include "dac/mysql/UMysqlProvider.h"

void RegisterAllClasses() {
    // Each plug-in and unit group registers here, in unit order.
    RegisterMysqlProvider();
}
