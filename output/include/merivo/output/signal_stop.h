#pragma once

#include <atomic>

namespace merivo::output {

// While one lives, the first SIGINT, SIGTERM or SIGHUP (on Windows Ctrl+C or
// Ctrl+Break) asks the work to stop instead of ending the process at once:
// Requested() turns true, the work winds down (its unfinished files removed
// as on any failure) and reports, and EndIfStoppedBySignal then ends the
// process as the signal would have. A second signal ends the process at once,
// as it does outside the scope.
class SignalStopScope {
public:
    SignalStopScope();
    ~SignalStopScope();
    SignalStopScope(const SignalStopScope&) = delete;
    SignalStopScope& operator=(const SignalStopScope&) = delete;

    static const std::atomic<bool>& Requested();
    // The signal that asked to stop, 0 for none.
    static int Signal();
};

// When a signal asked to stop, ends the process as that signal does (the
// status a shell shows as 128 + its number); otherwise returns.
void EndIfStoppedBySignal();

}  // namespace merivo::output
