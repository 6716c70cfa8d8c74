#include "engine/shaping/fast_exchange_passes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/fpu/bit_cast.h"
#include "engine/series/checked_access.h"
#include "engine/shaping/float_lanes.h"
#include "engine/shaping/pattern_shaping.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// Finite floats in their order as whole numbers; -0 and +0 share the key 0.
std::int64_t KeyOf(float value) {
    const auto bits = BitCast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

float FromKey(std::int64_t key) {
    return key >= 0 ? BitCast<float>(static_cast<std::uint32_t>(key))
                    : BitCast<float>(0x80000000u | static_cast<std::uint32_t>(-key));
}

// The neighbouring floats, by their bits, so that no flag is raised.
float NextUp(float value) { return FromKey(KeyOf(value) + 1); }
float NextDown(float value) { return FromKey(KeyOf(value) - 1); }

// --- Scans over a range, 4 floats per compare (float_lanes.h). ---
// No value is a NaN (checked before a pass starts), so the compares are the
// exact comparisons of the values; -0 and +0 compare equal, as in the passes.

// Bit k set when lane k reaches the edge: at least (AtLeast) or at most it.
template <bool AtLeast>
int ReachMask(FloatLanes values, FloatLanes edge) {
    if constexpr (AtLeast) return AtLeastMask(values, edge);
    else return AtMostMask(values, edge);
}

// The first position of the range whose value is at least (AtLeast) or at
// most (!AtLeast) the edge; the range's size when there is none.
template <bool AtLeast>
std::int64_t FirstBeyond(std::span<const float> range, float edge) {
    const float* p = range.data();
    const auto size = static_cast<std::int64_t>(range.size());
    const FloatLanes e = FloatLanes::Broadcast(edge);
    std::int64_t q = 0;
    for (; q + 16 <= size; q += 16) {
        const int m0 = ReachMask<AtLeast>(FloatLanes::Load(p + q), e);
        const int m1 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 4), e);
        const int m2 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 8), e);
        const int m3 = ReachMask<AtLeast>(FloatLanes::Load(p + q + 12), e);
        const int all = m0 | (m1 << 4) | (m2 << 8) | (m3 << 12);
        if (all != 0) return q + std::countr_zero(static_cast<unsigned>(all));
    }
    for (; q + 4 <= size; q += 4) {
        const int m = ReachMask<AtLeast>(FloatLanes::Load(p + q), e);
        if (m != 0) return q + std::countr_zero(static_cast<unsigned>(m));
    }
    for (; q < size; ++q) {
        if (AtLeast ? p[q] >= edge : p[q] <= edge) return q;
    }
    return size;
}

// The length - 1 of the longest strictly rising (Rising) or strictly falling
// stretch at the start of the range: the last r with p[0] < p[1] < ... < p[r].
template <bool Rising>
std::int64_t StrictRunEnd(std::span<const float> range) {
    const float* p = range.data();
    const auto last = static_cast<std::int64_t>(range.size()) - 1;
    std::int64_t r = 0;
    for (; r + 4 <= last; r += 4) {
        const FloatLanes here = FloatLanes::Load(p + r);
        const FloatLanes next = FloatLanes::Load(p + r + 1);
        const int m = Rising ? AboveMask(next, here) : BelowMask(next, here);
        if (m != 0xF) return r + std::countr_zero(static_cast<unsigned>(~m & 0xF));
    }
    for (; r < last; ++r) {
        if (!(Rising ? p[r + 1] > p[r] : p[r + 1] < p[r])) return r;
    }
    return r;
}

// The largest (Max) or smallest value of a non-empty range.
template <bool Max>
float Extreme(std::span<const float> range) {
    const float* p = range.data();
    const auto size = static_cast<std::int64_t>(range.size());
    std::int64_t q = 0;
    float result = p[0];
    if (size >= 4) {
        FloatLanes acc = FloatLanes::Load(p);
        for (q = 4; q + 4 <= size; q += 4) {
            const FloatLanes v = FloatLanes::Load(p + q);
            acc = Max ? LaneMax(acc, v) : LaneMin(acc, v);
        }
        const std::array<float, 4> lanes = acc.Values();
        result = lanes[0];
        for (const float lane : lanes) result = Max ? std::max(result, lane) : std::min(result, lane);
    }
    for (; q < size; ++q) result = Max ? std::max(result, p[q]) : std::min(result, p[q]);
    return result;
}

// --- The two directions of the trend passes. ---

// Operation 2: the carried value c is exchanged with v when c + T < v.
struct Rising {
    static constexpr bool kAtLeast = true;

    // The smallest float above the extended sum c + T, the same sum that the
    // step-by-step pass forms; nothing when no finite float lies above it.
    static std::optional<float> Edge(float carried, Extended threshold) {
        const Extended sum = static_cast<Extended>(carried) + threshold;
        if (!(sum < kLargest)) return std::nullopt;
        if (sum < -static_cast<Extended>(kLargest)) return -kLargest;
        const auto nearest = static_cast<float>(sum);  // in range: no overflow
        return static_cast<Extended>(nearest) > sum ? nearest : NextUp(nearest);
    }
};

// Operation 3: the carried value c is exchanged with v when v + T < c.
struct Falling {
    static constexpr bool kAtLeast = false;

    // The largest float v for which the extended sum v + T lies below c;
    // nothing when there is none.
    static std::optional<float> Edge(float carried, Extended threshold) {
        const Extended c = carried;
        const auto below = [&](float v) { return static_cast<Extended>(v) + threshold < c; };
        const Extended difference = c - threshold;
        // Far inside the floats' range (every run's case), -largest is below
        // and largest is not; otherwise both are checked.
        const Extended inside = kLargest / 2;
        if (!(difference > -inside && difference < inside)) {
            if (!below(-kLargest)) return std::nullopt;
            if (below(kLargest)) return kLargest;
        }
        // The float nearest to c - T is at most a few steps from the edge.
        const Extended guess =
            std::clamp(difference, -static_cast<Extended>(kLargest), static_cast<Extended>(kLargest));
        float candidate = static_cast<float>(guess);
        for (int step = 0; step < 4; ++step) {
            if (below(candidate)) {
                const float up = NextUp(candidate);  // candidate < largest, since below(largest) fails
                if (!below(up)) return candidate;
                candidate = up;
            } else {
                candidate = NextDown(candidate);  // candidate > -largest, since below(-largest) holds
            }
        }
        // Otherwise search the floats in their order: below(lo) holds, below(hi) fails.
        std::int64_t lo = KeyOf(-kLargest);
        std::int64_t hi = KeyOf(kLargest);
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (below(FromKey(mid)) ? lo : hi) = mid;
        }
        return FromKey(lo);
    }
};

// The bounds of the blocks of kBlock positions of a series: bound(b) is at
// least (AtLeast) or at most (!AtLeast) every value of block b. Values that
// move out of a row's way only make a bound loose, never wrong; a block whose
// loose bound lets a scan in for nothing is tightened to its values. How the
// next block whose bound reaches an edge is found is up to the Search: in the
// order of the blocks, or down a tree of bounds.
template <bool AtLeast, class Search>
class BlockBounds {
public:
    static constexpr std::int64_t kBlock = Search::kBlock;

    explicit BlockBounds(std::span<const float> values)
        : values_(values), size_(static_cast<std::int64_t>(values.size())), search_((size_ + kBlock - 1) / kBlock) {
        for (std::int64_t b = 0; b < Count(); ++b) Tighten(b);
    }

    std::int64_t Count() const { return search_.Count(); }

    // The positions of a block.
    std::span<const float> Values(std::int64_t block) const {
        return CheckedRange(values_, block * kBlock, BlockEnd(block));
    }
    std::int64_t BlockEnd(std::int64_t block) const { return std::min(size_, (block + 1) * kBlock); }

    // The first block from `first` on whose bound reaches the edge; Count() when none does.
    std::int64_t FirstReaching(std::int64_t first, float edge) const { return search_.FirstReaching(first, edge); }
    float Bound(std::int64_t block) const { return search_.Bound(block); }
    bool AnyReaches(float edge) const { return search_.AnyReaches(edge); }

    void Tighten(std::int64_t block) { search_.Set(block, Extreme<AtLeast>(Values(block))); }

    // Keeps the bound of the position's block valid for a value stored there.
    void Include(std::int64_t position, float value) { search_.Include(position / kBlock, value); }

private:
    std::span<const float> values_;
    std::int64_t size_;
    Search search_;
};

// Bound a reaches the edge e: a >= e (AtLeast) or a <= e.
template <bool AtLeast>
bool Reaches(float bound, float edge) {
    return AtLeast ? bound >= edge : bound <= edge;
}

// The block bounds in one array, searched in order: n / 64 bounds for each
// search, so a pass over n values is quadratic. The form before the tree,
// kept to check and time the tree against.
template <bool AtLeast>
class BoundsInOrder {
public:
    static constexpr std::int64_t kBlock = 64;
    static constexpr bool kBoundBeforeFirstBlock = false;

    explicit BoundsInOrder(std::int64_t count) : bounds_(static_cast<std::size_t>(count)) {}

    std::int64_t Count() const { return static_cast<std::int64_t>(bounds_.size()); }

    std::int64_t FirstReaching(std::int64_t first, float edge) const {
        const std::span<const float> bounds = bounds_;
        return first + FirstBeyond<AtLeast>(CheckedRange(bounds, first, Count()), edge);
    }

    float Bound(std::int64_t block) const { return CheckedAt(std::span<const float>(bounds_), block); }
    // Nothing above the bounds to tell: every search looks.
    bool AnyReaches(float /*edge*/) const { return true; }
    void Set(std::int64_t block, float bound) { CheckedAt(std::span<float>(bounds_), block) = bound; }

    void Include(std::int64_t block, float value) {
        float& bound = CheckedAt(std::span<float>(bounds_), block);
        if (Reaches<AtLeast>(value, bound) && value != bound) bound = value;
    }

private:
    std::vector<float> bounds_;
};

// The block bounds as the lowest level of a tree of bounds: each entry of a
// level above holds the bound of a group of kFanout entries of the level
// below (their largest value for AtLeast, their smallest one otherwise), up to
// a top level of one group. The next block that reaches an edge is found by
// climbing from the first block's group to the first entry on its right that
// reaches the edge and descending into it, one group compare at each level:
// O(log n) per search, and O(log n) to tighten or widen a block's bound.
template <bool AtLeast>
class BoundTree {
public:
    static constexpr std::int64_t kBlock = 64;
    static constexpr bool kBoundBeforeFirstBlock = true;

    explicit BoundTree(std::int64_t count) : count_(count) {
        // Each level a whole number of groups, one after the other in one
        // array; entries without a block below never reach any edge.
        std::size_t entries = static_cast<std::size_t>(count);
        std::size_t start = 0;
        do {
            const std::size_t groups = std::max<std::size_t>(1, (entries + kFanout - 1) / kFanout);
            levels_.push_back({start, groups});
            start += groups * kFanout;
            entries = groups;
        } while (entries > 1);
        storage_.assign(start + kGroupFloats - 1, kNeverReaches);
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        entries_ = storage_.data() + (kGroupBytes - address % kGroupBytes) % kGroupBytes / sizeof(float);
    }
    BoundTree(const BoundTree&) = delete;
    BoundTree& operator=(const BoundTree&) = delete;

    std::int64_t Count() const { return count_; }

    std::int64_t FirstReaching(std::int64_t first, float edge) const {
        if (first >= count_) return count_;
        auto index = static_cast<std::size_t>(first);
        // From the first block on, the search starts at the top.
        std::size_t level = first == 0 ? levels_.size() - 1 : 0;
        for (;;) {
            const std::size_t group = index / kFanout;
            const unsigned fromIndex = ~0u << (index % kFanout);
            const unsigned reaching = GroupMask(level, group, edge) & fromIndex;
            if (reaching != 0) {
                index = group * kFanout + static_cast<std::size_t>(std::countr_zero(reaching));
                break;
            }
            if (++level == levels_.size()) return count_;
            index = group + 1;  // the entries above that follow this group
            if (index >= levels_[level].groups * kFanout) return count_;
        }
        // Every entry's bound is its group's, so the group below has an entry that reaches the edge.
        while (level > 0) {
            --level;
            index = index * kFanout + static_cast<std::size_t>(std::countr_zero(GroupMask(level, index, edge)));
        }
        return static_cast<std::int64_t>(index);
    }

    float Bound(std::int64_t block) const {
        return Group(0, static_cast<std::size_t>(block) / kFanout)[static_cast<std::size_t>(block) % kFanout];
    }

    // Whether any block's bound reaches the edge: the top group tells at once,
    // which ends most rows' last search without a climb.
    bool AnyReaches(float edge) const { return GroupMask(levels_.size() - 1, 0, edge) != 0; }

    void Set(std::int64_t block, float bound) {
        auto index = static_cast<std::size_t>(block);
        Group(0, index / kFanout)[index % kFanout] = bound;
        for (std::size_t level = 0; level + 1 < levels_.size(); ++level) {
            const std::size_t group = index / kFanout;
            float& parent = Group(level + 1, group / kFanout)[group % kFanout];
            const float groupBound = GroupExtreme(level, group);
            // The levels above hold what they held when this one's bound stays.
            if (groupBound == parent) return;
            parent = groupBound;
            index = group;
        }
    }

    void Include(std::int64_t block, float value) {
        auto index = static_cast<std::size_t>(block);
        for (std::size_t level = 0; level < levels_.size(); ++level, index /= kFanout) {
            float& bound = Group(level, index / kFanout)[index % kFanout];
            if (!Reaches<AtLeast>(value, bound) || value == bound) return;
            bound = value;
        }
    }

private:
    // A group is 8 floats, two compares, 32 bytes aligned so that it never
    // straddles two cache lines: at a million values, five levels above the
    // 15,625 blocks. (Groups of 16, a whole line each with one level less,
    // measured 5 to 8 percent slower.)
    static constexpr std::size_t kFanout = 8;
    static constexpr std::size_t kGroupBytes = kFanout * sizeof(float);
    static constexpr std::size_t kGroupFloats = kFanout;
    static constexpr float kNeverReaches =
        AtLeast ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();

    struct Level {
        std::size_t start;  // of its first group in entries_
        std::size_t groups;
    };

    // The kFanout entries of a group of a level; the group is checked against the level's count.
    std::span<float, kFanout> Group(std::size_t level, std::size_t group) {
        const Level& l = levels_[level];
        CheckIndex(static_cast<std::int64_t>(group), l.groups);
        return std::span<float, kFanout>(entries_ + l.start + group * kFanout, kFanout);
    }
    std::span<const float, kFanout> Group(std::size_t level, std::size_t group) const {
        const Level& l = levels_[level];
        CheckIndex(static_cast<std::int64_t>(group), l.groups);
        return std::span<const float, kFanout>(entries_ + l.start + group * kFanout, kFanout);
    }

    float GroupExtreme(std::size_t level, std::size_t group) const {
        const float* entries = Group(level, group).data();
        FloatLanes v = FloatLanes::Load(entries);
        for (std::size_t k = 4; k < kFanout; k += 4) {
            const FloatLanes next = FloatLanes::Load(entries + k);
            v = AtLeast ? LaneMax(v, next) : LaneMin(v, next);
        }
        const std::array<float, 4> lanes = v.Values();
        float extreme = lanes[0];
        for (const float lane : lanes) extreme = AtLeast ? std::max(extreme, lane) : std::min(extreme, lane);
        return extreme;
    }

    // Bit k set when entry k of the group reaches the edge.
    unsigned GroupMask(std::size_t level, std::size_t group, float edge) const {
        const float* entries = Group(level, group).data();
        const FloatLanes e = FloatLanes::Broadcast(edge);
        unsigned mask = 0;
        for (std::size_t k = 0; k < kFanout; k += 4) {
            mask |= static_cast<unsigned>(ReachMask<AtLeast>(FloatLanes::Load(entries + k), e)) << k;
        }
        return mask;
    }

    std::int64_t count_;
    std::vector<Level> levels_;  // levels_[0]: one bound per block; levels_.back(): one group
    std::vector<float> storage_;
    float* entries_;  // the first group-aligned float of storage_
};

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
