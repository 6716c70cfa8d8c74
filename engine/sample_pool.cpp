#include "engine/sample_pool.h"

#include "engine/task_error.h"
#include "engine/x87.h"

namespace merivo {

PhaseConstants PhaseConstantsFor(int controlOperation) {
    switch (controlOperation) {
        case 1: return {0.01, 0.1, 0.001};
        case 2: return {0.09, 0.1, 0.005};
        case 3: return {0.1, 0.01, 0.001};
        case 4: return {0.05, 0.03, 0.007};
        default:
            throw TaskError("Неизвестная контрольная операция " + std::to_string(controlOperation));
    }
}

float ComputeSample(std::int32_t index, std::uint32_t seed, const PhaseConstants& phase, float nominal) {
    constexpr long double kTenth = 0.1;  // the double 0.1, widened
    const long double i = index;
    const long double s = seed;
    const std::uint32_t wrappedProduct = static_cast<std::uint32_t>(index) * seed;
    const std::uint32_t wrappedTenfold = wrappedProduct * 10u;

    const auto firstArgument = static_cast<double>(i * kTenth * s + phase.firstFactor);
    const auto secondArgument = static_cast<double>(X87Cosine(static_cast<double>(index)) * s);
    const auto thirdArgument = static_cast<double>(static_cast<long double>(index / 10) + phase.thirdFactor);
    const auto fourthArgument = static_cast<double>(index / 100);
    const auto fifthArgument =
        static_cast<double>(static_cast<long double>(wrappedProduct) + phase.fifthFactor);
    const auto sixthArgument = static_cast<double>(wrappedTenfold);

    // The partial product is rounded to single after every factor.
    float product = static_cast<float>(X87Sine(firstArgument));
    product = static_cast<float>(product * X87Cosine(secondArgument));
    product = static_cast<float>(product * X87Sine(thirdArgument));
    product = static_cast<float>(product * X87Cosine(fourthArgument));
    product = static_cast<float>(product * X87Cosine(fifthArgument));
    const float noise = static_cast<float>(product * X87Cosine(sixthArgument));

    const long double sign = (index % 2 == 0) ? 1.0L : -1.0L;
    const long double n = nominal;
    return static_cast<float>(sign * n * noise + n);
}

void FillSamplePool(int controlOperation, std::uint32_t seed, float nominal, std::span<float> pool,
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
