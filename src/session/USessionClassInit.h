#pragma once
// Registers the session classes that are created by composed name.

void RegisterSessionClasses();
