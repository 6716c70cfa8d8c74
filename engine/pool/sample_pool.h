#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/fpu/extended.h"
#include "engine/internal.h"
#include "engine/pool/pool_size.h"
#include "engine/run/backend_entries.h"
#include "merivo/control_operation.h"

namespace merivo {

class IndexCosines;

inline namespace MERIVO_BACKEND_NAMESPACE {

// The phase constants that a control operation selects in the sample formula.
PhaseConstants PhaseConstantsFor(ControlOperationNumber controlOperation);

// The raw sample at one pool index: a pure function of the index, the seed,
// the control operation's constants and the nominal value (single precision).
float ComputeSample(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal);

// The arguments of the sample's factors, as the formula forms them.
SampleFactorArguments ComputeSampleFactorArguments(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase);

// The pool indexes below this one are those whose samples this arithmetic
// computes: every one with the x87 unit, those that the list of cosine
// corrections covers with the portable arithmetic (beyond it its cos(i)
// cannot be the unit's). A sample beyond it is a failure of the run, which
// ThrowBeyondComputable names.
std::int64_t ComputableIndexLimit();
[[noreturn]] void ThrowBeyondComputable();

// A closed range of real values that holds every sample of the formula for
// the nominal value, whatever the index, the seed and the control operation.
struct SampleRange {
    Extended lowest;
    Extended highest;
};

// From N - |N| to N + |N|: every factor, and so the noise value, lies in
// [-1, 1], and the roundings of a sum that lies between those two bounds,
// which single precision holds exactly, keep it between them.
SampleRange SampleRangeFor(float nominal);

// out[k] = ComputeSample(firstIndex + k, ...) for every k, with the factors
// that consecutive indexes share computed once, and the cosine of each index
// read from `indexCosines` where it keeps it (for many runs). firstIndex +
// out.size() must not exceed 2^31 - 1.
void ComputeSamples(std::int32_t firstIndex, std::span<float> out, std::uint32_t seed, const PhaseConstants& phase,
                    float nominal, IndexCosines* indexCosines = nullptr);

// Called with the number of entries stored so far after each stored entry.
using ReportProgress = std::function<void(std::int32_t storedCount)>;

// Fills every entry of the pool in increasing index order.
void FillSamplePool(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal, std::span<float> pool,
                    const ReportProgress& reportProgress);

// The pool of one run; its length is fixed at creation.
class SamplePool {
public:
    explicit SamplePool(std::int32_t length);

    std::int32_t Length() const { return length_; }
    std::span<float> Entries() { return {entries_.get(), static_cast<std::size_t>(length_)}; }
    std::span<const float> Entries() const { return {entries_.get(), static_cast<std::size_t>(length_)}; }

private:
    std::int32_t length_;
    std::unique_ptr<float[]> entries_;
};

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
