/*
 * Fault bits accumulate by OR in a per-thread word and stay set until that thread clears them.
 */
#include "engine/fpu/soft_fault_flags.h"

namespace merivo {
namespace {

constinit thread_local unsigned raisedFaults = 0;

}  // namespace

unsigned RaisedSoftFaults() { return raisedFaults; }
void RaiseSoftFaults(unsigned faults) { raisedFaults |= faults; }
void ClearSoftFaults() { raisedFaults = 0; }

}  // namespace merivo
