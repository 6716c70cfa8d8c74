/*
 * Passes a stop scope and the stop signal's state through to the platform layer, which holds both.
 */
#include "merivo/output/signal_stop.h"

#include "output_platform.h"

namespace merivo::output {

SignalStopScope::SignalStopScope() {
    // Preparation comes first, so the handler is in place when the scope opens.
    platform::PrepareProcessForOutput();
    platform::OpenStopScope();
}

SignalStopScope::~SignalStopScope() { platform::CloseStopScope(); }

const std::atomic<bool>& SignalStopScope::Requested() { return platform::StopRequested(); }

int SignalStopScope::Signal() { return platform::StopSignal(); }

void EndIfStoppedBySignal() {
    if (const int signal = platform::StopSignal()) platform::EndByStopSignal(signal);
}

}  // namespace merivo::output
