#include "engine/selection/acceptance_progress.h"

#include "engine/pool/pool_size.h"
#include "merivo/task.h"

namespace merivo {
namespace {

std::int32_t DownToInterval(std::int64_t position) {
    return static_cast<std::int32_t>(position / ProgressInterval * ProgressInterval);
}

}  // namespace

AcceptanceProgress::AcceptanceProgress(TaskView& view, std::int32_t poolLength, std::int32_t count)
    : view_(view), poolLength_(poolLength), count_(count) {}

std::int32_t AcceptanceProgress::PositionAt(std::int32_t accepted) const {
    return count_ <= 0 ? 0 : DownToInterval(static_cast<std::int64_t>(accepted) * poolLength_ / count_);
}

void AcceptanceProgress::Accepted(std::int32_t accepted) { MoveTo(PositionAt(accepted)); }

bool AcceptanceProgress::MovesAt(std::int32_t accepted) const { return PositionAt(accepted) > shown_; }

void AcceptanceProgress::PoolExhausted() { MoveTo(DownToInterval(poolLength_)); }

void AcceptanceProgress::MoveTo(std::int32_t position) {
    if (position <= shown_) return;
    shown_ = position;
    view_.SetProgressPosition(position);
}

}  // namespace merivo
