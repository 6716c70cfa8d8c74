/*
 * Fills one table of function pointers per compile, the x87 or the portable one by macro, through
 * which code compiled once reaches that backend's arithmetic.
 */
#include "engine/run/backend_entries.h"

#include "engine/fpu/extended.h"
#include "engine/pool/sample_pool.h"
#include "engine/run/backend_run.h"

namespace merivo {
namespace {

// Has exactly the signature that the computeSamples pointer asks for.
void ComputeOwnSamples(std::int32_t firstIndex, std::span<float> out, std::uint32_t seed, const PhaseConstants& phase,
                       float nominal) {
    ComputeSamples(firstIndex, out, seed, phase, nominal);
}

}  // namespace

// Each backend's compile defines its own.
#ifdef MERIVO_FPU_BACKEND_X87
const ArithmeticBackendEntries kX87BackendEntries
#else
const ArithmeticBackendEntries kPortableBackendEntries
#endif
    {&RunTaskSteps, &ComputeSample, &ComputeOwnSamples, &ComputeSampleFactorArguments};

}  // namespace merivo
