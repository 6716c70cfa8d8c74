#include "engine/shaping/fast_exchange_passes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/series/checked_access.h"
#include "engine/shaping/block_bounds.h"
#include "engine/shaping/float_scans.h"
#include "engine/shaping/pattern_shaping.h"
#include "engine/shaping/trend_directions.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

// One trend pass. Row i carries the value of position i (kept stored at
// position i, where it is never exchanged: the step j = i changes nothing)
// along the series and exchanges it at each position that beats it.
template <class Direction, template <bool> class Search>
class TrendPass {
public:
    TrendPass(std::span<float> series, Extended threshold)
        : series_(series),
          threshold_(threshold),
          movesStretches_(threshold == 0),
          size_(static_cast<std::int64_t>(series.size())),
          bounds_(series) {}

    void Run() {
        for (std::int64_t i = 0; i < size_; ++i) Row(i);
    }

private:
    static constexpr bool kAtLeast = Direction::kAtLeast;

    void Row(std::int64_t i) {
        float carried = CheckedAt(series_, i);
        std::int64_t from = 0;
        for (std::optional<float> edge = Direction::Edge(carried, threshold_); edge;) {
            const std::int64_t j = NextExchange(from, *edge);
            if (j >= size_) return;
            if (j == i) {  // cannot happen with a threshold of 0 or more; the step changes nothing
                from = j + 1;
                continue;
            }
            from = ExchangeFrom(i, j, carried);
            CheckedAt(series_, i) = carried;
            bounds_.Include(i, carried);
            edge = Direction::Edge(carried, threshold_);
        }
    }

    // The first position from `from` on whose value reaches the edge, or the size.
    std::int64_t NextExchange(std::int64_t from, float edge) {
        if (from >= size_ || !bounds_.AnyReaches(edge)) return size_;
        constexpr std::int64_t kBlock = BlockBounds<kAtLeast, Search<kAtLeast>>::kBlock;
        const std::int64_t firstBlock = from / kBlock;
        const std::int64_t blockEnd = bounds_.BlockEnd(firstBlock);
        // The tree's searches look at the first block's bound first, and from
        // the front of the series go down the tree at once; the search in order
        // stays as it was.
        std::int64_t firstFullBlock = firstBlock + 1;
        if (Search<kAtLeast>::kBoundBeforeFirstBlock && from == 0) {
            firstFullBlock = 0;
        } else if (!Search<kAtLeast>::kBoundBeforeFirstBlock || Reaches<kAtLeast>(bounds_.Bound(firstBlock), edge)) {
            const std::int64_t inFirstBlock =
                from + FirstBeyond<kAtLeast>(CheckedRange(Values(), from, blockEnd), edge);
            if (inFirstBlock < blockEnd) return inFirstBlock;
        }
        for (std::int64_t block = bounds_.FirstReaching(firstFullBlock, edge); block < bounds_.Count();
             block = bounds_.FirstReaching(block + 1, edge)) {
            const std::span<const float> values = bounds_.Values(block);
            const std::int64_t found = FirstBeyond<kAtLeast>(values, edge);
            if (found < static_cast<std::int64_t>(values.size())) return block * kBlock + found;
            bounds_.Tighten(block);
        }
        return size_;
    }

    // Exchanges the carried value with the value at j, and returns the
    // position after the last exchange. With a threshold of 0 the next
    // position is exchanged too as long as its value beats the one picked up
    // before it, so the whole stretch moves one place on; row i's own position
    // ends a stretch.
    std::int64_t ExchangeFrom(std::int64_t i, std::int64_t j, float& carried) {
        std::int64_t last = j;
        if (movesStretches_) {
            const std::int64_t limit = j < i ? i - 1 : size_ - 1;
            last = j + StrictRunEnd<kAtLeast>(CheckedRange(Values(), j, limit + 1));
        }
        const std::span<float> moved = CheckedRange(series_, j, last + 1);
        const float picked = moved.back();
        std::copy_backward(moved.begin(), moved.end() - 1, moved.end());
        moved.front() = carried;
        carried = picked;
        return last + 1;
    }

    std::span<const float> Values() const { return series_; }

    std::span<float> series_;
    Extended threshold_;
    bool movesStretches_;  // a threshold of 0, compared once rather than in the x87 unit per exchange
    std::int64_t size_;
    BlockBounds<kAtLeast, Search<kAtLeast>> bounds_;
};

bool AllFinite(std::span<const float> series) {
    return std::all_of(series.begin(), series.end(), [](float v) { return std::isfinite(v); });
}

// Whether both -0 and +0 occur: the only values that compare equal but differ
// in their bits.
bool HasBothZeros(std::span<const float> series) {
    bool negative = false;
    bool positive = false;
    for (const float v : series) {
        if (v == 0) (std::signbit(v) ? negative : positive) = true;
    }
    return negative && positive;
}

// The values at the taken positions ahead of a row, in the order of their
// positions, kept in a ring: a row moves each of them one place on.
class TakenAhead {
public:
    void Add(std::int64_t position, float value) {
        positions_.push_back(position);
        ring_.push_back(value);
        ++count_;
    }

    bool Empty() const { return count_ == 0; }
    std::int64_t FirstPosition() const { return CheckedAt(std::span<const std::int64_t>(positions_), next_); }

    // Takes the first position and its value out of the ring.
    float PopFront() {
        const float value = CheckedAt(std::span<const float>(ring_), head_);
        head_ = (head_ + 1) % Capacity();
        --count_;
        ++next_;
        return value;
    }

    // The carried value comes in front, each value moves one place on, and the last one comes out.
    float RotateIn(float carried) {
        const float last = CheckedAt(std::span<const float>(ring_), (head_ + count_ - 1) % Capacity());
        head_ = (head_ + Capacity() - 1) % Capacity();
        CheckedAt(std::span<float>(ring_), head_) = carried;
        return last;
    }

private:
    std::int64_t Capacity() const { return static_cast<std::int64_t>(ring_.size()); }

    std::vector<std::int64_t> positions_;  // positions_[next_] is the first taken position ahead
    std::vector<float> ring_;              // ring_[head_] is its value; count_ values follow cyclically
    std::int64_t next_ = 0;
    std::int64_t head_ = 0;
    std::int64_t count_ = 0;
};

// For i = begin .. last and, within it, j = i + 1 .. last (both ascending): if
// the value at j is taken, exchange positions i and j. The taken positions
// ahead of row i are known before the row starts (values behind j are never
// touched before j is read), and the row moves the values at them one place
// on: the carried value to the first, each to the next, the last one to i.
// A position leaves the ring when the value rotated into it is not taken any more.
template <class Taken>
void GatheringPass(std::span<float> series, std::int64_t begin, std::int64_t last, Taken taken) {
    if (begin > last) return;
    const std::span<float> range = CheckedRange(series, begin, last + 1);
    TakenAhead ahead;
    for (std::size_t q = 0; q < range.size(); ++q) {
        if (taken(range[q])) ahead.Add(begin + static_cast<std::int64_t>(q), range[q]);
    }
    for (std::int64_t i = begin; i <= last && !ahead.Empty(); ++i) {
        const float carried = ahead.FirstPosition() == i ? ahead.PopFront() : CheckedAt(series, i);
        if (ahead.Empty()) {
            CheckedAt(series, i) = carried;
            return;
        }
        CheckedAt(series, i) = ahead.RotateIn(carried);
        if (!taken(carried)) {
            const std::int64_t position = ahead.FirstPosition();
            CheckedAt(series, position) = ahead.PopFront();
        }
    }
}

// With a threshold of 0 the trend passes leave the series in non-decreasing
// (rising) or non-increasing (falling) order. That order is unique up to the
// places of equal values, and equal values have equal bits unless they are -0
// and +0; without both zeros the result is therefore the sorted series.
template <class Direction, template <bool> class Search, class StepByStep, class Sorted>
void FastTrendPass(std::span<float> series, Extended threshold, StepByStep stepByStep, Sorted sorted) {
    if (!(threshold >= 0) || !IsFinite(threshold) || !AllFinite(series)) {
        stepByStep(series, threshold);
    } else if (threshold == 0 && !HasBothZeros(series)) {
        std::sort(series.begin(), series.end(), sorted);
    } else {
        TrendPass<Direction, Search>(series, threshold).Run();
    }
}

}  // namespace

void FastRisingTrendPass(std::span<float> series, Extended threshold) {
    FastTrendPass<Rising, BoundTree>(series, threshold, RisingTrendPass, std::less<float>());
}

void FastFallingTrendPass(std::span<float> series, Extended threshold) {
    FastTrendPass<Falling, BoundTree>(series, threshold, FallingTrendPass, std::greater<float>());
}

void BoundsInOrderRisingTrendPass(std::span<float> series, Extended threshold) {
    FastTrendPass<Rising, BoundsInOrder>(series, threshold, RisingTrendPass, std::less<float>());
}

void BoundsInOrderFallingTrendPass(std::span<float> series, Extended threshold) {
    FastTrendPass<Falling, BoundsInOrder>(series, threshold, FallingTrendPass, std::greater<float>());
}

void FastLowHighBlocksPasses(std::span<float> series, float lowerSplitLine, float upperSplitLine) {
    const auto n = static_cast<std::int64_t>(series.size());
    // The last position takes no part in gathering the low values.
    GatheringPass(series, 0, n - 2, [lowerSplitLine](float v) { return v < lowerSplitLine; });
    const std::int64_t start = HighGatheringStart(series, lowerSplitLine);
    GatheringPass(series, start, n - 1, [upperSplitLine](float v) { return v > upperSplitLine; });
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
