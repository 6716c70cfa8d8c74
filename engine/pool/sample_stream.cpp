#include "engine/pool/sample_stream.h"

#include <algorithm>
#include <system_error>

#include "engine/fpu/floating_point_environment.h"
#include "engine/series/uninitialized_array.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
SampleStream::SampleStream(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int64_t first,
                           std::int64_t length, unsigned threads, IndexCosines* indexCosines)
    : phase_(phase),
      seed_(seed),
      nominal_(nominal),
      length_(length),
      threads_(std::max(1u, threads)),
      indexCosines_(indexCosines),
      // Pages of the ring that no piece reaches are never touched.
      samples_(MakeUninitializedArray<float>(static_cast<std::size_t>(kSlotCount) * kPieceSize)),
      slots_(kSlotCount),
      planEnd_(first),
      takeFront_(first) {}

SampleStream::~SampleStream() { StopHelpers(); }

void SampleStream::ReadUpTo(std::int64_t end) {
    bool startHelpers = false;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        end = std::min(end, length_);
        if (end <= planEnd_) return;
        planEnd_ = end;
        startHelpers = !helpersStarted_ && threads_ > 1 && planEnd_ - takeFront_ >= kParallelAhead;
        helpersStarted_ = helpersStarted_ || startHelpers;
        // Helpers that wait for a free slot rather than for work stay asleep.
        wake = helpersWaiting_ > 0 && CanTake();
    }
    if (startHelpers) StartHelpers();
    if (wake) workAvailable_.notify_all();
}

SampleStream::Piece SampleStream::Next() {
    std::unique_lock lock(mutex_);
    // The reader is done with its previous piece: its slot is free for a
    // helper that waited for one.
    holding_ = false;
    if (helpersWaiting_ > 0 && CanTake()) workAvailable_.notify_one();
    const std::int64_t number = nextRead_;
    while (true) {
        if (failure_) std::rethrow_exception(failure_);
        if (number < nextTake_) {
            if (slots_[static_cast<std::size_t>(number % kSlotCount)].state == SlotState::Done) break;
            // A helper has it: compute a later piece meanwhile, or wait.
            if (!CanTake()) {
                readerWaiting_ = true;
                pieceDone_.wait(lock);
                readerWaiting_ = false;
                continue;
            }
        } else if (takeFront_ >= length_) {
            return {length_, {}};
        } else if (takeFront_ >= planEnd_) {
            // Read past the word: a small piece at a time.
            planEnd_ = std::min(length_, takeFront_ + kSmallestPiece);
        }
        const Taken piece = Take();
        lock.unlock();
        Compute(piece);  // its faults stay raised on this thread
        lock.lock();
        Finish(piece, {});
    }
    nextRead_ = number + 1;
    holding_ = true;
    const Slot& slot = slots_[static_cast<std::size_t>(number % kSlotCount)];
    const Piece piece{slot.first, SlotSamples(number).first(static_cast<std::size_t>(slot.size))};
    const FloatingPointFlags faults = slot.faults;
    lock.unlock();
    RaiseFloatingPointFlags(faults);
    return piece;
}

std::int64_t SampleStream::ComputedCount() const {
    const std::lock_guard lock(mutex_);
    return computed_;
}

bool SampleStream::CanTake() const {
    // The slots of the pieces before the one the reader holds (the last it
    // was given) are free; that one is in use until its next call.
    const std::int64_t firstInUse = holding_ ? nextRead_ - 1 : nextRead_;
    return !stopping_ && takeFront_ < planEnd_ && nextTake_ < firstInUse + kSlotCount;
}

SampleStream::Taken SampleStream::Take() {
    const Taken piece{nextTake_, takeFront_,
                      static_cast<std::int32_t>(std::min<std::int64_t>(kPieceSize, planEnd_ - takeFront_))};
    Slot& slot = slots_[static_cast<std::size_t>(piece.number % kSlotCount)];
    slot = {piece.first, piece.size, SlotState::Taken, {}};
    takeFront_ += piece.size;
    ++nextTake_;
    return piece;
}

void SampleStream::Compute(const Taken& piece) {
    // The reader's own pieces too are computed at the run's precision,
    // whatever its control word; its flags are left as they are.
    const RunPrecision precision;
    ComputeSamples(static_cast<std::int32_t>(piece.first),
                   SlotSamples(piece.number).first(static_cast<std::size_t>(piece.size)), seed_, phase_, nominal_,
                   indexCosines_);
}

void SampleStream::Finish(const Taken& piece, const FloatingPointFlags& faults) {
    Slot& slot = slots_[static_cast<std::size_t>(piece.number % kSlotCount)];
    slot.state = SlotState::Done;
    slot.faults = faults;
    computed_ += piece.size;
    if (readerWaiting_) pieceDone_.notify_one();
}

std::span<float> SampleStream::SlotSamples(std::int64_t number) {
    const auto slot = static_cast<std::size_t>(number % kSlotCount);
    return {samples_.get() + slot * kPieceSize, static_cast<std::size_t>(kPieceSize)};
}

void SampleStream::HelperLoop() {
    const RunEnvironment environment;
    std::unique_lock lock(mutex_);
    while (true) {
        ++helpersWaiting_;
        workAvailable_.wait(lock, [&] { return stopping_ || CanTake(); });
        --helpersWaiting_;
        if (stopping_) return;
        const Taken piece = Take();
        lock.unlock();
        FloatingPointFlags faults;
        try {
            ClearFloatingPointFlags();
            Compute(piece);
            faults = RaisedFloatingPointFaults();
        } catch (...) {
            lock.lock();
            if (!failure_) failure_ = std::current_exception();
            stopping_ = true;
            pieceDone_.notify_one();
            return;
        }
        lock.lock();
        Finish(piece, faults);
    }
}

void SampleStream::StartHelpers() {
    try {
        helpers_.reserve(threads_ - 1);
        for (unsigned k = 1; k < threads_; ++k) helpers_.emplace_back([this] { HelperLoop(); });
    } catch (const std::exception&) {
        // No more threads (or memory for them): the reader and the helpers
        // started so far compute every piece.
    }
}

void SampleStream::StopHelpers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
