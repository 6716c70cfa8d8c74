/*
 * Handles two sets of floating-point flags side by side, the processor's through fenv and the
 * portable arithmetic's through its own functions, and builds three scope guards on top of them. A
 * run's guard fixes rounding and precision and starts from clear flags; the computation then
 * raises flags, and the check turns a fault among them into a TaskError. Each guard saves state in
 * its constructor and puts it back in its destructor, so guards have to end in the reverse order
 * of their making.
 */
#include "engine/fpu/floating_point_environment.h"

#include "engine/fpu/has_x87.h"
#include "engine/fpu/soft_fault_flags.h"
#include "merivo/task_error.h"
#include "merivo/window_text.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif

namespace merivo {
namespace {

// A processor without floating-point exceptions (WebAssembly) has no flags
// of its own: only the portable arithmetic's raise faults there.
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
constexpr int kProcessorInvalid = FE_INVALID;
constexpr int kProcessorDivisionByZero = FE_DIVBYZERO;
constexpr int kProcessorOverflow = FE_OVERFLOW;
#else
// Zero masks make every test of the processor's faults come out false, so the code below needs no
// separate branch for such a platform.
constexpr int kProcessorInvalid = 0;
constexpr int kProcessorDivisionByZero = 0;
constexpr int kProcessorOverflow = 0;
#endif
constexpr int kProcessorFaults = kProcessorInvalid | kProcessorDivisionByZero | kProcessorOverflow;
constexpr unsigned kPortableFaults = kSoftInvalid | kSoftDivisionByZero | kSoftOverflow;

std::uint16_t ReadControlWord() {
#if MERIVO_HAS_X87
    return ReadX87ControlWord();
#else
    return 0;
#endif
}

void WriteControlWord([[maybe_unused]] std::uint16_t word) {
#if MERIVO_HAS_X87
    WriteX87ControlWord(word);
#endif
}

std::uint16_t RunControlWord() {
#if MERIVO_HAS_X87
    return kX87RunControlWord;
#else
    return 0;
#endif
}

}  // namespace

FloatingPointFlags RaisedFloatingPointFlags() { return {std::fetestexcept(FE_ALL_EXCEPT), RaisedSoftFaults()}; }

FloatingPointFlags RaisedFloatingPointFaults() {
    return {std::fetestexcept(kProcessorFaults), RaisedSoftFaults() & kPortableFaults};
}

void ClearFloatingPointFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
    ClearSoftFaults();
}

void RaiseFloatingPointFlags(const FloatingPointFlags& flags) {
    if (flags.processor != 0) std::feraiseexcept(flags.processor);
    RaiseSoftFaults(flags.portable);
}

void ThrowOnFloatingPointFault() {
    const FloatingPointFlags raised = RaisedFloatingPointFaults();
    if (!raised.Any()) return;
    // Cleared before the throw, so that the next check does not report the same fault again;
    // `raised` keeps the copy that picks the message.
    ClearFloatingPointFlags();
    if ((raised.processor & kProcessorInvalid) != 0 || (raised.portable & kSoftInvalid) != 0) {
        throw TaskError(MERIVO_WINDOW_TEXT("Недопустимая операция с плавающей точкой"));
    }
    if ((raised.processor & kProcessorDivisionByZero) != 0 || (raised.portable & kSoftDivisionByZero) != 0) {
        throw TaskError(MERIVO_WINDOW_TEXT("Деление на ноль"));
    }
    // Only overflow is left here: the mask lets three kinds through, and the other two have thrown
    // above.
    throw TaskError(MERIVO_WINDOW_TEXT("Переполнение при операции с плавающей точкой"));
}

RunEnvironment::RunEnvironment() : savedControlWord_(ReadControlWord()), savedRounding_(std::fegetround()) {
    std::fesetround(FE_TONEAREST);
    WriteControlWord(RunControlWord());
    ClearFloatingPointFlags();
}

RunEnvironment::~RunEnvironment() {
    // The flags go before the old control word comes back: if that word unmasks an x87 exception,
    // a flag still pending would trap at a later x87 instruction.
    ClearFloatingPointFlags();
    WriteControlWord(savedControlWord_);
    std::fesetround(savedRounding_);
}

RunPrecision::RunPrecision() : savedControlWord_(ReadControlWord()) { WriteControlWord(RunControlWord()); }
RunPrecision::~RunPrecision() { WriteControlWord(savedControlWord_); }

KeptFloatingPointState::KeptFloatingPointState() : environment_(), portable_(RaisedSoftFaults()) {
    std::fegetenv(&environment_);
}

KeptFloatingPointState::~KeptFloatingPointState() {
    std::fesetenv(&environment_);
    ClearSoftFaults();
    RaiseSoftFaults(portable_);
}

}  // namespace merivo
