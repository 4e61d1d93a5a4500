#pragma once
// Start-up of the engine on its own: what the application does before its object exists, minus the
// front end. Any host (the application, a test, a service) calls InitializeEngine once per process.

// Registers every engine class created by name: providers, database kinds, date parsers, sessions, readers.
void RegisterEngineClasses();
// The debug memory log, config.ini and RegisterEngineClasses.
void InitializeEngine();
