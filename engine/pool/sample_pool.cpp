#include "engine/pool/sample_pool.h"

#include "engine/fpu/x87.h"
#include "engine/pool/index_cosines.h"
#include "merivo/task_error.h"

namespace merivo {

PhaseConstants PhaseConstantsFor(ControlOperationNumber controlOperation) {
    return controlOperation.Definition().phase;
}

namespace {

// The third and fourth factors depend on the index only through i / 10 and
// i / 100, so consecutive samples share them.
long double ThirdFactor(std::int32_t index, const PhaseConstants& phase) {
    return X87Sine(static_cast<double>(static_cast<long double>(index / 10) + phase.thirdFactor));
}

long double FourthFactor(std::int32_t index) { return X87Cosine(static_cast<double>(index / 100)); }

long double IndexCosine(std::int32_t index) { return X87Cosine(static_cast<double>(index)); }

// The sample formula, with the cosine of the index and the third and fourth
// factors of the index given.
float SampleWithFactors(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal,
                        long double indexCosine, long double thirdFactor, long double fourthFactor) {
    constexpr long double kTenth = 0.1;  // the double 0.1, widened
    const long double i = index;
    const long double s = seed;
    const std::uint32_t wrappedProduct = static_cast<std::uint32_t>(index) * seed;
    const std::uint32_t wrappedTenfold = wrappedProduct * 10u;

    const auto firstArgument = static_cast<double>(i * kTenth * s + phase.firstFactor);
    const auto secondArgument = static_cast<double>(indexCosine * s);
    const auto fifthArgument = static_cast<double>(static_cast<long double>(wrappedProduct) + phase.fifthFactor);
    const auto sixthArgument = static_cast<double>(wrappedTenfold);

    // The partial product is rounded to single after every factor.
    float product = static_cast<float>(X87Sine(firstArgument));
    product = static_cast<float>(product * X87Cosine(secondArgument));
    product = static_cast<float>(product * thirdFactor);
    product = static_cast<float>(product * fourthFactor);
    product = static_cast<float>(product * X87Cosine(fifthArgument));
    const float noise = static_cast<float>(product * X87Cosine(sixthArgument));

    const long double sign = (index % 2 == 0) ? 1.0L : -1.0L;
    const long double n = nominal;
    return static_cast<float>(sign * n * noise + n);
}

}  // namespace

float ComputeSample(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal) {
    return SampleWithFactors(index, seed, phase, nominal, IndexCosine(index), ThirdFactor(index, phase),
                             FourthFactor(index));
}

SampleRange SampleRangeFor(float nominal) {
    // The sine and cosine arguments stay below 2^63 in magnitude for every
    // index below 2^31 and every seed (the largest, the first factor's, is
    // below 0.1 * 2^63), where the unit's fsin and fcos give values in [-1, 1].
    // A product of such factors rounded to single stays in [-1, 1]; the sign
    // times N times the noise value is exact, and N plus it lies between
    // N - |N| and N + |N|, which are 0 and 2N.
    const long double n = nominal;
    const long double twice = 2 * n;
    return twice < 0 ? SampleRange{twice, 0} : SampleRange{0, twice};
}

void ComputeSamples(std::int32_t firstIndex, std::span<float> out, std::uint32_t seed, const PhaseConstants& phase,
                    float nominal, IndexCosines* indexCosines) {
    // The shared factors are the unit's results for the same arguments, so
    // every sample has the bits ComputeSample gives it.
    std::int32_t tens = -1;
    std::int32_t hundreds = -1;
    long double thirdFactor = 0;
    long double fourthFactor = 0;
    // The kept cosines of the chunk that holds the index, while there is one.
    std::int32_t chunkFirst = 0;
    std::span<const long double> chunk;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::int32_t index = firstIndex + static_cast<std::int32_t>(k);
        if (indexCosines != nullptr && index - chunkFirst >= static_cast<std::int32_t>(chunk.size()) &&
            index < IndexCosines::kLimit) {
            chunkFirst = index / IndexCosines::kChunk * IndexCosines::kChunk;
            chunk = indexCosines->Chunk(index / IndexCosines::kChunk);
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
        const long double indexCosine = kept ? chunk[static_cast<std::size_t>(index - chunkFirst)] : IndexCosine(index);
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
    : length_(length), entries_(std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(length))) {}

}  // namespace merivo
