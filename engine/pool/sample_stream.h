#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/fpu/floating_point_environment.h"
#include "engine/internal.h"
#include "engine/pool/sample_pool.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// The samples of consecutive pool indexes for one reader that reads them in
// increasing order: computed in pieces ahead of the reads, on helper threads
// while the reader works through the pieces already done, but never beyond
// the index the reader has said it will read up to. So a run computes about
// the samples it reads, on all its CPUs, without waiting for a whole block at
// a time.
//
// The pieces live in a ring of slots: the helpers run at most the ring's
// length ahead of the reader, so the memory does not grow with the pool.
// Every piece is computed in the run's floating-point state (RunEnvironment); the
// faults a helper's piece raised (invalid operation, division by zero,
// overflow) are raised on the reader's thread when it takes that piece, so a
// run fails at the same check as when it computes the samples itself.
class SampleStream {
public:
    // The most samples a piece holds.
    static constexpr std::int32_t kPieceSize = 4096;
    // Slots of the ring: at most this many pieces are ahead of the reader.
    static constexpr std::int32_t kSlotCount = 256;
    // Helpers start once the reader's word reaches this far ahead: below it,
    // starting threads would cost more than they give.
    static constexpr std::int64_t kParallelAhead = 1 << 15;
    // How far a reader that reads past its word gets computed at a time.
    static constexpr std::int32_t kSmallestPiece = 256;

    // The samples from `first` up to the pool's `length`, with up to `threads`
    // threads, the reader's among them (at least 1), the cosines of the
    // indexes read from `indexCosines` where it keeps them.
    SampleStream(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int64_t first,
                 std::int64_t length, unsigned threads, IndexCosines* indexCosines = nullptr);
    ~SampleStream();
    SampleStream(const SampleStream&) = delete;
    SampleStream& operator=(const SampleStream&) = delete;

    // The reader will read every index below `end`: the samples up to there
    // may be computed ahead. A smaller end than before changes nothing.
    void ReadUpTo(std::int64_t end);

    struct Piece {
        std::int64_t first;
        std::span<const float> samples;
    };
    // The next piece in index order, computed by whichever thread took it;
    // the previous piece's samples are not read after this call. Past the end
    // of the pool it is empty.
    Piece Next();

    // The samples computed so far, by every thread.
    std::int64_t ComputedCount() const;

private:
    enum class SlotState { Free, Taken, Done };
    struct Slot {
        std::int64_t first = 0;
        std::int32_t size = 0;
        SlotState state = SlotState::Free;
        FloatingPointFlags faults;
    };

    // A piece taken: its number, first index and size.
    struct Taken {
        std::int64_t number;
        std::int64_t first;
        std::int32_t size;
    };

    bool CanTake() const;
    Taken Take();
    void Compute(const Taken& piece);
    void Finish(const Taken& piece, const FloatingPointFlags& faults);
    std::span<float> SlotSamples(std::int64_t number);
    void HelperLoop();
    void StartHelpers();
    void StopHelpers();

    const PhaseConstants phase_;
    const std::uint32_t seed_;
    const float nominal_;
    const std::int64_t length_;
    const unsigned threads_;
    IndexCosines* const indexCosines_;
    std::unique_ptr<float[]> samples_;  // kSlotCount pieces
    std::vector<Slot> slots_;

    mutable std::mutex mutex_;
    std::condition_variable pieceDone_;
    std::condition_variable workAvailable_;
    std::int64_t planEnd_;
    std::int64_t takeFront_;     // the first index no piece holds yet
    std::int64_t nextTake_ = 0;  // the number of the next piece to take
    std::int64_t nextRead_ = 0;  // the number of the next piece the reader takes
    bool holding_ = false;       // whether the reader still reads piece nextRead_ - 1
    bool readerWaiting_ = false;
    int helpersWaiting_ = 0;
    std::int64_t computed_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> helpers_;
    bool helpersStarted_ = false;
};

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
