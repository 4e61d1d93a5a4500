#pragma once

// Registers the row-source classes that are created by name.
void RegisterReadClasses();
