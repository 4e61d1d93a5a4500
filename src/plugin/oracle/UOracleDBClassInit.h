#pragma once
// Registers the Oracle plug-in classes that are created by name.

void RegisterOracleClasses();
