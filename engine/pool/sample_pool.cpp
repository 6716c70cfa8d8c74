#include "engine/pool/sample_pool.h"

#include <limits>
#include <stdexcept>

#include "engine/pool/index_cosines.h"
#include "engine/series/uninitialized_array.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

PhaseConstants PhaseConstantsFor(ControlOperationNumber controlOperation) {
    return controlOperation.Definition().phase;
}

namespace {

// The arguments of the factors that change with every index.
struct OwnArguments {
    double first;
    double second;
    double fifth;
    double sixth;
};

OwnArguments OwnArgumentsOf(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, Extended indexCosine) {
    constexpr Extended kTenth = 0.1;  // the double 0.1, widened
    const Extended i = index;
    const Extended s = seed;
    const std::uint32_t wrappedProduct = static_cast<std::uint32_t>(index) * seed;
    const std::uint32_t wrappedTenfold = wrappedProduct * 10u;
    return {static_cast<double>(i * kTenth * s + phase.firstFactor), static_cast<double>(indexCosine * s),
            static_cast<double>(Extended(wrappedProduct) + phase.fifthFactor), static_cast<double>(wrappedTenfold)};
}

// The third and fourth factors depend on the index only through i / 10 and
// i / 100, so consecutive samples share them.
double ThirdArgument(std::int32_t index, const PhaseConstants& phase) {
    return static_cast<double>(Extended(index / 10) + phase.thirdFactor);
}

double FourthArgument(std::int32_t index) { return static_cast<double>(index / 100); }

Extended ThirdFactor(std::int32_t index, const PhaseConstants& phase) { return Sine(ThirdArgument(index, phase)); }

Extended FourthFactor(std::int32_t index) { return Cosine(FourthArgument(index)); }

ExtendedBits CosineBitsOfIndex(std::int32_t index) { return CosineOfIndex(index).Bits(); }

// The sample formula, with the cosine of the index and the third and fourth
// factors of the index given.
float SampleWithFactors(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal,
                        Extended indexCosine, Extended thirdFactor, Extended fourthFactor) {
    const OwnArguments arguments = OwnArgumentsOf(index, seed, phase, indexCosine);

    // The partial product is rounded to single after every factor.
    float product = static_cast<float>(Sine(arguments.first));
    product = static_cast<float>(product * Cosine(arguments.second));
    product = static_cast<float>(product * thirdFactor);
    product = static_cast<float>(product * fourthFactor);
    product = static_cast<float>(product * Cosine(arguments.fifth));
    const float noise = static_cast<float>(product * Cosine(arguments.sixth));

    const Extended sign = (index % 2 == 0) ? 1 : -1;
    const Extended n = nominal;
    return static_cast<float>(sign * n * noise + n);
}

}  // namespace

float ComputeSample(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal) {
    return SampleWithFactors(index, seed, phase, nominal, CosineOfIndex(index), ThirdFactor(index, phase),
                             FourthFactor(index));
}

SampleFactorArguments ComputeSampleFactorArguments(std::int32_t index, std::uint32_t seed,
                                                   const PhaseConstants& phase) {
    const OwnArguments own = OwnArgumentsOf(index, seed, phase, CosineOfIndex(index));
    return {{own.first, own.second, ThirdArgument(index, phase), FourthArgument(index), own.fifth, own.sixth}};
}

std::int64_t ComputableIndexLimit() {
#ifdef MERIVO_FPU_BACKEND_PORTABLE
    return BuiltInCosineCorrections().Limit();
#else
    return std::numeric_limits<std::int64_t>::max();
#endif
}

void ThrowBeyondComputable() {
#ifdef MERIVO_FPU_BACKEND_PORTABLE
    ThrowBeyondCosineCorrections();
#else
    throw std::logic_error("the x87 unit computes every pool index");
#endif
}

SampleRange SampleRangeFor(float nominal) {
    // The sine and cosine arguments stay below 2^63 in magnitude for every
    // index below 2^31 and every seed (the largest, the first factor's, is
    // below 0.1 * 2^63), where the unit's fsin and fcos give values in [-1, 1].
    // A product of such factors rounded to single stays in [-1, 1]; the sign
    // times N times the noise value is exact, and N plus it lies between
    // N - |N| and N + |N|, which are 0 and 2N.
    const Extended n = nominal;
    const Extended twice = 2 * n;
    return twice < 0 ? SampleRange{twice, 0} : SampleRange{0, twice};
}

void ComputeSamples(std::int32_t firstIndex, std::span<float> out, std::uint32_t seed, const PhaseConstants& phase,
                    float nominal, IndexCosines* indexCosines) {
    // The shared factors are the unit's results for the same arguments, so
    // every sample has the bits ComputeSample gives it.
    std::int32_t tens = -1;
    std::int32_t hundreds = -1;
    Extended thirdFactor = 0;
    Extended fourthFactor = 0;
    // The kept cosines of the chunk that holds the index, while there is one.
    std::int32_t chunkFirst = 0;
    std::span<const ExtendedBits> chunk;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::int32_t index = firstIndex + static_cast<std::int32_t>(k);
        if (indexCosines != nullptr && index - chunkFirst >= static_cast<std::int32_t>(chunk.size()) &&
            index < IndexCosines::kLimit) {
            chunkFirst = index / IndexCosines::kChunk * IndexCosines::kChunk;
            chunk = indexCosines->Chunk(index / IndexCosines::kChunk, &CosineBitsOfIndex);
        }
        const bool kept = index - chunkFirst < static_cast<std::int32_t>(chunk.size());
        if (index / 10 != tens) {
            tens = index / 10;
            thirdFactor = ThirdFactor(index, phase);
        }
        if (index / 100 != hundreds) {
            hundreds = index / 100;
            fourthFactor = FourthFactor(index);
        }
        const Extended indexCosine =
            kept ? Extended::FromBits(chunk[static_cast<std::size_t>(index - chunkFirst)]) : CosineOfIndex(index);
        out[k] = SampleWithFactors(index, seed, phase, nominal, indexCosine, thirdFactor, fourthFactor);
    }
}

void FillSamplePool(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal, std::span<float> pool,
                    const ReportProgress& reportProgress) {
    const PhaseConstants phase = PhaseConstantsFor(controlOperation);
    const auto length = static_cast<std::int32_t>(pool.size());
    for (std::int32_t index = 0; index < length; ++index) {
        pool[static_cast<std::size_t>(index)] = ComputeSample(index, seed, phase, nominal);
        reportProgress(index + 1);
    }
}

SamplePool::SamplePool(std::int32_t length)
    : length_(length), entries_(MakeUninitializedArray<float>(static_cast<std::size_t>(length))) {}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
