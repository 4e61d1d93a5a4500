#pragma once
// The front end's part of start-up: its classes the engine creates by composed name, and the
// window versions of the engine's call points (error report, logon messages, the create-table dialog,
// the SSH host-key question, the window application itself).

void RegisterUiClasses();
void InstallFrontEnd();

struct TSSHHostKeyInfo;
class QString;
// The unknown-host-key question: the confirmation text (with the key's fingerprint and size) in an
// OK/Cancel box; true stores the key.
bool ConfirmHostKey(const TSSHHostKeyInfo& info, const QString& text);
