#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/internal.h"
#include "engine/pool/sample_pool.h"
#include "engine/pool/sample_stream.h"
#include "engine/series/checked_access.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {

// The sample pool of a run without the pool: it has the pool's length, and
// the sample at an index is computed (ComputeSample, so bit for bit the pool's
// entry) when the selection reads it. Reads in increasing order come from a
// SampleStream, which computes the samples ahead of the reads on the run's
// CPUs, up to where the reader has said it will read (ReadUpTo): a run pays
// for the samples it reads, not for the whole pool, and its memory does not
// grow with the pool's length.
class OnDemandSamplePool {
public:
    // `threads` for the samples computed ahead; 0 for every usable CPU.
    // `indexCosines`, when given, holds the cosines of the indexes that many
    // runs share.
    OnDemandSamplePool(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal, std::int32_t length,
                       unsigned threads = 0, IndexCosines* indexCosines = nullptr);

    std::int32_t Length() const { return length_; }

    // The sample at the index. Reads in increasing order are the cheap ones;
    // any other is computed on its own. An index outside the pool is a
    // failure of the run, as for the pool.
    float At(std::int64_t index) {
        CheckIndex(index, static_cast<std::size_t>(length_));
        const std::int64_t offset = index - pieceFirst_;
        if (offset >= 0 && offset < static_cast<std::int64_t>(piece_.size())) {
            return piece_[static_cast<std::size_t>(offset)];
        }
        return AtOutsidePiece(index);
    }

    // The reader will read every index below `end` in increasing order (it
    // may read on beyond it): the samples up to there may be computed ahead.
    void ReadUpTo(std::int64_t end);

    // How many samples have been computed so far.
    std::int64_t ComputedCount() const;

private:
    float AtOutsidePiece(std::int64_t index);

    PhaseConstants phase_;
    std::uint32_t seed_;
    float nominal_;
    std::int32_t length_;
    std::int64_t computable_;  // the indexes below it, whose samples the arithmetic computes
    unsigned threads_;
    IndexCosines* indexCosines_;
    std::int64_t plannedEnd_ = 0;  // what ReadUpTo said before the first read
    std::unique_ptr<SampleStream> stream_;
    std::int64_t pieceFirst_ = 0;
    std::span<const float> piece_;
    std::int64_t singles_ = 0;  // samples computed one by one, outside the stream
};

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
