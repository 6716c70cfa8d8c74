#include "engine/fpu/x87.h"

#include "engine/fpu/floating_point_fault.h"

namespace merivo {

X87RunEnvironment::X87RunEnvironment() : savedControlWord_(ReadX87ControlWord()), savedRounding_(std::fegetround()) {
    std::fesetround(FE_TONEAREST);
    WriteX87ControlWord(kControlWord);
    std::feclearexcept(FE_ALL_EXCEPT);
}

X87RunEnvironment::~X87RunEnvironment() {
    std::feclearexcept(FE_ALL_EXCEPT);
    WriteX87ControlWord(savedControlWord_);
    std::fesetround(savedRounding_);
}

void ThrowOnX87Fault() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised == 0) return;
    std::feclearexcept(FE_ALL_EXCEPT);
    ThrowOnFaults({.invalid = (raised & FE_INVALID) != 0,
                   .divisionByZero = (raised & FE_DIVBYZERO) != 0,
                   .overflow = (raised & FE_OVERFLOW) != 0});
}

}  // namespace merivo
