#pragma once

// What the rest of the program reaches of each arithmetic backend's compile
// of the engine (engine/fpu/extended.h): plain functions, so that code that
// is compiled once can choose a backend while it runs.

#include <cstdint>
#include <span>

#include "engine/internal.h"
#include "merivo/arithmetic_backend.h"
#include "merivo/control_operation.h"
#include "merivo/task.h"

namespace merivo {

// The arguments of a sample's six factors (the doubles whose sine or cosine
// each factor is), and the inner cosine of the second, cos(i) of the index.
struct SampleFactorArguments {
    double arguments[6];
};

struct ArithmeticBackendEntries {
    void (*runTask)(TaskView& view, const RunOptions& options);
    float (*computeSample)(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal);
    void (*computeSamples)(std::int32_t firstIndex, std::span<float> out, std::uint32_t seed,
                           const PhaseConstants& phase, float nominal);
    SampleFactorArguments (*factorArguments)(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase);
};

// The backend's entries; one this build does not hold is a failure (TaskError).
const ArithmeticBackendEntries& EntriesOf(ArithmeticBackend backend);

// Defined by each backend's compile of backend_entries.cpp.
extern const ArithmeticBackendEntries kX87BackendEntries;
extern const ArithmeticBackendEntries kPortableBackendEntries;

}  // namespace merivo
