#pragma once
// Registers the MySQL plug-in classes that are created by name.

void RegisterMysqlClasses();
