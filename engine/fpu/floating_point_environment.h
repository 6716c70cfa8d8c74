#pragma once

// The floating-point state of a thread as a run's work needs it, for both
// arithmetics at once: the processor's own (its flags and, on x86, the x87
// unit's control word) and the portable arithmetic's flags (soft_fault_flags.h).
// A run and the threads it hands work to keep it alike, whichever arithmetic
// the run computes with; each arithmetic raises only its own flags.

#include <cfenv>
#include <cstdint>

#include "engine/internal.h"

namespace merivo {

// Raised flags: the processor's (fenv's FE_* bits) and the portable ones.
struct FloatingPointFlags {
    int processor = 0;
    unsigned portable = 0;

    bool Any() const { return processor != 0 || portable != 0; }
    FloatingPointFlags& operator|=(const FloatingPointFlags& other) {
        processor |= other.processor;
        portable |= other.portable;
        return *this;
    }
};

// All flags this thread has raised since they were last cleared.
FloatingPointFlags RaisedFloatingPointFlags();
// Only the faults a run fails on: invalid operation, division by zero, overflow.
FloatingPointFlags RaisedFloatingPointFaults();
void ClearFloatingPointFlags();
void RaiseFloatingPointFlags(const FloatingPointFlags& flags);

// Throws TaskError when an invalid operation, a division by zero or an
// overflow has been flagged since the flags were last cleared (the first of
// them named), and clears the flags.
void ThrowOnFloatingPointFault();

// For the lifetime of the guard the thread computes as a run does: on x86
// the x87 unit at 64-bit precision, rounding to nearest, exceptions masked
// (so they only raise flags); the processor's rounding to nearest; every flag
// cleared when it starts and when it ends, and the earlier state back
// afterwards.
class RunEnvironment {
public:
    RunEnvironment();
    ~RunEnvironment();
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

private:
    std::uint16_t savedControlWord_;
    int savedRounding_;
};

// For the lifetime of the guard the x87 unit (where there is one) computes at
// the run's precision; the flags are left as they are.
class RunPrecision {
public:
    RunPrecision();
    ~RunPrecision();
    RunPrecision(const RunPrecision&) = delete;
    RunPrecision& operator=(const RunPrecision&) = delete;

private:
    std::uint16_t savedControlWord_;
};

// Keeps the whole floating-point state (the processor's environment and the
// portable flags) as it was when the guard was made, whatever code runs
// meanwhile.
class KeptFloatingPointState {
public:
    KeptFloatingPointState();
    ~KeptFloatingPointState();
    KeptFloatingPointState(const KeptFloatingPointState&) = delete;
    KeptFloatingPointState& operator=(const KeptFloatingPointState&) = delete;

private:
    std::fenv_t environment_;
    unsigned portable_;
};

}  // namespace merivo
