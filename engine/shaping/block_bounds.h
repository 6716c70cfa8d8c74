#pragma once

// The bounds of the blocks of a trend pass's series, and the two ways of
// finding the next block whose bound reaches an edge.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/internal.h"
#include "engine/series/checked_access.h"
#include "engine/shaping/float_lanes.h"
#include "engine/shaping/float_scans.h"

namespace merivo {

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

}  // namespace merivo
