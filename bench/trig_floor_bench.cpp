// The unit's sine and cosine on the arguments of the sample formula, one
// benchmark for each of the seven calls a sample takes when nothing is shared:
// together they are the floor below which no run's samples can go, the
// samples a run reads times their sum over the CPUs it has.
//
//   x87/<call>       one fsin or fcos, on the arguments of the pool indexes
//                    that a run of a million measurements reads (Иванов Иван
//                    Иванович, control operation 1); where there is a unit
//   portable/<call>  the portable arithmetic's sine or cosine on the same
//                    arguments (the index cosine with its correction)

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/fpu/cosine_corrections.h"
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#include "engine/fpu/soft_sine_cosine.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif

namespace merivo {
namespace {

// The indexes a run of a million measurements reads lie below this.
constexpr std::int32_t kIndexes = 1603522;
constexpr std::size_t kArguments = 1 << 16;

enum class Call { FirstSine, IndexCosine, SecondCosine, ThirdSine, FourthCosine, FifthCosine, SixthCosine };

// The double argument of the call at the index, as the formula forms it.
double ArgumentOf(Call call, std::int32_t index, std::uint32_t seed, const PhaseConstants& phase) {
    if (call == Call::IndexCosine) return static_cast<double>(index);
    const SampleFactorArguments factors = ComputeSampleFactorArguments(index, seed, phase);
    switch (call) {
        case Call::FirstSine: return factors.arguments[0];
        case Call::SecondCosine: return factors.arguments[1];
        case Call::ThirdSine: return factors.arguments[2];
        case Call::FourthCosine: return factors.arguments[3];
        case Call::FifthCosine: return factors.arguments[4];
        default: return factors.arguments[5];
    }
}

std::vector<double> Arguments(Call call) {
    const RunEnvironment fpu;
    const std::uint32_t seed = ComputeNameSeed("Иванов", "Иван", "Иванович");
    const PhaseConstants phase = PhaseConstantsFor(ControlOperationNumber::First());
    std::vector<double> arguments(kArguments);
    for (std::size_t k = 0; k < kArguments; ++k) {
        const auto index = static_cast<std::int32_t>(1 + k * (kIndexes - 1) / kArguments);
        arguments[k] = ArgumentOf(call, index, seed, phase);
    }
    return arguments;
}

bool IsSine(Call call) { return call == Call::FirstSine || call == Call::ThirdSine; }

#if MERIVO_HAS_X87
void UnitCall(benchmark::State& state, Call call) {
    const std::vector<double> arguments = Arguments(call);
    const bool sine = IsSine(call);
    const RunEnvironment fpu;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sine ? X87Sine(arguments[k]) : X87Cosine(arguments[k]));
        k = (k + 1) % arguments.size();
    }
    state.SetItemsProcessed(state.iterations());
}
#endif

void PortableCall(benchmark::State& state, Call call) {
    const std::vector<double> arguments = Arguments(call);
    const bool sine = IsSine(call);
    const RunEnvironment fpu;
    std::size_t k = 0;
    for (auto _ : state) {
        const double argument = arguments[k];
        if (call == Call::IndexCosine) {
            benchmark::DoNotOptimize(SoftCosineOfIndex(static_cast<std::int32_t>(argument)));
        } else {
            benchmark::DoNotOptimize(sine ? SoftSine(argument) : SoftCosine(argument));
        }
        k = (k + 1) % arguments.size();
    }
    state.SetItemsProcessed(state.iterations());
}

const bool kRegistered = [] {
    const std::pair<const char*, Call> calls[] = {
        {"first-sine", Call::FirstSine},       {"index-cosine", Call::IndexCosine},
        {"second-cosine", Call::SecondCosine}, {"third-sine", Call::ThirdSine},
        {"fourth-cosine", Call::FourthCosine}, {"fifth-cosine", Call::FifthCosine},
        {"sixth-cosine", Call::SixthCosine},
    };
    for (const auto& [name, call] : calls) {
#if MERIVO_HAS_X87
        benchmark::RegisterBenchmark((std::string("x87/") + name).c_str(), UnitCall, call)
            ->Unit(benchmark::kNanosecond);
#endif
        benchmark::RegisterBenchmark((std::string("portable/") + name).c_str(), PortableCall, call)
            ->Unit(benchmark::kNanosecond);
    }
    return true;
}();

}  // namespace
}  // namespace merivo
