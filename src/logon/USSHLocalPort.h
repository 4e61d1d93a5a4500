#pragma once
// The tunnel's local end: a listening socket on 127.0.0.1 at the first port that can be bound.

// Tries port, port + 1, ... (probes ports in all) and returns the listening, non-blocking socket.
// port is left at the port found, or at the last one tried when all were taken; then raises
// Exception "Can not use SSH tunneling: bing listen port error.".
int ListenOnFreeLocalPort(int& port, int probes);
