#pragma once

// The sample pool computed on several threads. Every sample is ComputeSample
// of its index, so the pool is bit for bit the one FillSamplePool gives; the
// work is cut into blocks that the threads take in increasing order.
//
// Every block, on whichever thread, is computed in the run's floating-point
// state (RunEnvironment: on x86 the x87 unit at 64-bit precision, round to
// nearest, exceptions masked).
// The floating-point flags that any thread raised are raised again on the
// calling thread when the fill returns, so a fault in a worker fails the run
// at the same check (ThrowOnFloatingPointFault) as in the one-thread fill;
// the flags the caller had before the fill are kept.

#include <cstdint>
#include <functional>
#include <span>

#include "engine/internal.h"
#include "engine/pool/sample_pool.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// Called on the calling thread with the number of entries from the start of
// the pool that are stored.
using ReportStoredPrefix = std::function<void(std::int32_t storedCount)>;

// Stores ComputeSample(firstIndex + k, ...) as out[k] for every k, using up to
// `threads` threads (0: UsableCpuCount()), the calling thread among them.
// Returns when every entry is stored; a failure on any thread is rethrown here
// after all threads have stopped. firstIndex + out.size() must not exceed
// 2^31 - 1.
void FillSampleRange(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int32_t firstIndex,
                     std::span<float> out, unsigned threads = 0);

// The whole pool, as FillSamplePool fills it, with the progress of the
// one-thread fill: reportProgress is called on the calling thread with
// progressInterval, 2 * progressInterval, ... up to the pool's length, in
// increasing order, each once all entries below it are stored (an empty
// function: no progress). Entries are stored out of order meanwhile.
void FillSamplePoolParallel(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal,
                            std::span<float> pool, std::int32_t progressInterval,
                            const ReportStoredPrefix& reportProgress, unsigned threads = 0);

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
