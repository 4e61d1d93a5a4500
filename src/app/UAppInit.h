#pragma once
// Start-up work done before the application object exists: the debug memory log, config.ini and the
// registration of every class created by name.

void InitializeUnits();
// Registers all classes created by name; each unit group adds its own registration call here.
void RegisterAllClasses();
