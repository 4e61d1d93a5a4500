/*
 * The first SIGINT or SIGTERM is stored in an atomic flag and a note goes to standard error. A
 * second one ends the process at once with status 128 plus the signal number. The other functions
 * only read or set that flag.
 */
#include "core/UStopSignal.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {
std::atomic<int> ReceivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnStopSignal(int signal) {
    int expected = 0;
    // The exchange succeeds only while the flag is 0, so only the first signal is stored; SIGINT
    // (2) sent twice exits with status 130.
    if (!ReceivedSignal.compare_exchange_strong(expected, signal)) {
        // Second signal: no more waiting for the run to wind down.
        ::_exit(128 + signal);
    }
    static const char note[] = "Stopping after the current row; send the signal again to end at once.\n";
    // write is async-signal-safe, and sizeof note - 1 leaves out the terminating null.
    const ssize_t ignored = ::write(STDERR_FILENO, note, sizeof note - 1);
    (void)ignored;
}
} // namespace

void InstallStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted system calls instead of having them fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived() {
    return ReceivedSignal.load(std::memory_order_relaxed) != 0;
}

int StopSignalNumber() {
    return ReceivedSignal.load(std::memory_order_relaxed);
}

void SetStopSignalForTest(int signal) {
    ReceivedSignal.store(signal);
}
