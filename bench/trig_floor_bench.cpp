// The unit's sine and cosine on the arguments of the sample formula, one
// benchmark for each of the seven calls a sample takes when nothing is shared:
// together they are the floor below which no run's samples can go, the
// samples a run reads times their sum over the CPUs it has.
//
//   x87/<call>   one fsin or fcos, on the arguments of the pool indexes that a
//                run of a million measurements reads (Иванов Иван Иванович,
//                control operation 1)

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/fpu/x87.h"
#include "engine/pool/sample_pool.h"
#include "engine/seed/name_seed.h"

namespace merivo {
namespace {

// The indexes a run of a million measurements reads lie below this.
constexpr std::int32_t kIndexes = 1603522;
constexpr std::size_t kArguments = 1 << 16;

enum class Call { FirstSine, IndexCosine, SecondCosine, ThirdSine, FourthCosine, FifthCosine, SixthCosine };

// The double argument of the call at the index, as the formula forms it.
double ArgumentOf(Call call, std::int32_t index, std::uint32_t seed, const PhaseConstants& phase) {
    constexpr long double kTenth = 0.1;
    const long double i = index;
    const long double s = seed;
    const std::uint32_t wrapped = static_cast<std::uint32_t>(index) * seed;
    switch (call) {
        case Call::FirstSine: return static_cast<double>(i * kTenth * s + phase.firstFactor);
        case Call::IndexCosine: return static_cast<double>(index);
        case Call::SecondCosine: return static_cast<double>(X87Cosine(static_cast<double>(index)) * s);
        case Call::ThirdSine: return static_cast<double>(static_cast<long double>(index / 10) + phase.thirdFactor);
        case Call::FourthCosine: return static_cast<double>(index / 100);
        case Call::FifthCosine: return static_cast<double>(static_cast<long double>(wrapped) + phase.fifthFactor);
        case Call::SixthCosine: return static_cast<double>(wrapped * 10u);
    }
    return 0;
}

std::vector<double> Arguments(Call call) {
    const X87RunEnvironment fpu;
    const std::uint32_t seed = ComputeNameSeed("Иванов", "Иван", "Иванович");
    const PhaseConstants phase = PhaseConstantsFor(ControlOperationNumber::First());
    std::vector<double> arguments(kArguments);
    for (std::size_t k = 0; k < kArguments; ++k) {
        const auto index = static_cast<std::int32_t>(1 + k * (kIndexes - 1) / kArguments);
        arguments[k] = ArgumentOf(call, index, seed, phase);
    }
    return arguments;
}

void UnitCall(benchmark::State& state, Call call) {
    const std::vector<double> arguments = Arguments(call);
    const bool sine = call == Call::FirstSine || call == Call::ThirdSine;
    const X87RunEnvironment fpu;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sine ? X87Sine(arguments[k]) : X87Cosine(arguments[k]));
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
        benchmark::RegisterBenchmark((std::string("x87/") + name).c_str(), UnitCall, call)
            ->Unit(benchmark::kNanosecond);
    }
    return true;
}();

}  // namespace
}  // namespace merivo
