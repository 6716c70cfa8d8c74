#include "engine/pool/on_demand_pool.h"

#include <algorithm>
#include <new>
#include <string>

#include "merivo/task_error.h"
#include "merivo/usable_cpus.h"
#include "merivo/window_text.h"

namespace merivo {

// The failure's fixed text, which the window shows translated; at namespace
// scope, where the translation tools file it under "merivo", outside
// the arithmetic backend's namespace.
constexpr const char* kNoMemoryForBlock = MERIVO_WINDOW_TEXT("Недостаточно памяти для блока из %1 значений пула");

inline namespace MERIVO_BACKEND_NAMESPACE {

OnDemandSamplePool::OnDemandSamplePool(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal,
                                       std::int32_t length, unsigned threads, IndexCosines* indexCosines)
    : phase_(PhaseConstantsFor(controlOperation)),
      seed_(seed),
      nominal_(nominal),
      length_(length),
      computable_(std::min<std::int64_t>(length, ComputableIndexLimit())),
      threads_(threads == 0 ? UsableCpuCount() : threads),
      indexCosines_(indexCosines) {}

void OnDemandSamplePool::ReadUpTo(std::int64_t end) {
    if (stream_) stream_->ReadUpTo(end);
    else plannedEnd_ = std::max(plannedEnd_, end);
}

std::int64_t OnDemandSamplePool::ComputedCount() const { return singles_ + (stream_ ? stream_->ComputedCount() : 0); }

float OnDemandSamplePool::AtOutsidePiece(std::int64_t index) {
    // Only a read beyond what the arithmetic computes fails, not the samples
    // computed ahead of the reads.
    if (index >= computable_) ThrowBeyondComputable();
    const bool nextInOrder = stream_ ? index == pieceFirst_ + static_cast<std::int64_t>(piece_.size()) : true;
    if (!nextInOrder) {
        ++singles_;
        return ComputeSample(static_cast<std::int32_t>(index), seed_, phase_, nominal_);
    }
    if (!stream_) {
        // The stream starts at the first read.
        try {
            stream_ =
                std::make_unique<SampleStream>(phase_, seed_, nominal_, index, computable_, threads_, indexCosines_);
        } catch (const std::bad_alloc&) {
            throw TaskError(kNoMemoryForBlock,
                            {std::to_string(SampleStream::kSlotCount * std::int64_t{SampleStream::kPieceSize})});
        }
        stream_->ReadUpTo(plannedEnd_);
    }
    const SampleStream::Piece piece = stream_->Next();
    pieceFirst_ = piece.first;
    piece_ = piece.samples;
    return CheckedAt(piece_, index - pieceFirst_);
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
