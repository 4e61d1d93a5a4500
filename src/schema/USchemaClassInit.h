#pragma once

// Registers the dialect helpers, table creators and dictionaries of both plug-ins by name.
void RegisterSchemaClasses();
