#pragma once
// SIGINT and SIGTERM during an unattended run: the first one asks the run to stop as the Stop button
// does (the current row and batch are finished, the counts reported); a second one ends the process
// at once. The handler only sets an atomic flag; the conversion loop polls it.

// Installs the handlers (command-line runs only).
void InstallStopSignalHandlers();
// True once a stop signal arrived.
bool StopSignalReceived();
// The number of the first signal received, 0 when none.
int StopSignalNumber();
// For tests: as if a signal arrived (0 clears).
void SetStopSignalForTest(int signal);
