#pragma once

// The list of the pool indexes i below a limit where the x87 unit's fcos(i)
// is not the correctly rounded cosine of the reduced argument that the
// portable arithmetic computes, but the 64-bit value next to it (above or
// below): the unit's kernel rounds the other way where the exact value lies
// within 1/16 of a unit in the last place of a rounding midpoint, about one
// index in a hundred. Made by a tool of the project from the unit itself
// (tools/cosine_corrections/), it names the processor it was made on.
//
// Its stored form: a header of text lines ("merivo cosine corrections 1",
// "processor: ...", "limit: N", "count: N") ended by an empty line, then the
// directions (one bit per index, in order, least significant first: 1 when
// the unit's value lies above, packed into (count + 7) / 8 bytes), then the
// distances from each index to the one before (from -1 for the first): one
// byte for 1 to 255, otherwise a zero byte and the distance in four bytes,
// least significant first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"

namespace merivo {

struct CosineCorrection {
    std::int32_t index;
    bool up;  // the unit's value is the next 64-bit value above the computed one
};

// The stored form, written piece by piece in increasing index order.
class CosineCorrectionWriter {
public:
    CosineCorrectionWriter(std::string processor, std::int64_t limit);

    void Add(const CosineCorrection& correction);
    std::string Finish() const;

private:
    std::string processor_;
    std::int64_t limit_;
    std::int64_t previous_ = -1;
    std::int64_t count_ = 0;
    std::vector<std::uint8_t> directions_;
    std::string distances_;
};

// The list read from its stored form, kept compact: for every block of 4096
// indexes where its entries start, and each entry as its place in the block
// and its direction in 16 bits.
class CosineCorrectionTable {
public:
    // Throws std::invalid_argument for a text that is not such a list.
    static CosineCorrectionTable Read(std::string_view stored);

    const std::string& Processor() const { return processor_; }
    std::int64_t Limit() const { return limit_; }
    std::int64_t Count() const { return static_cast<std::int64_t>(entries_.size()); }

    // +1 when the unit's cos(index) lies one value above the computed one,
    // -1 below, 0 when they agree; index below Limit().
    int At(std::int32_t index) const;

    // The k-th entry, in increasing index order.
    CosineCorrection Entry(std::int64_t k) const;

private:
    static constexpr int kBlockBits = 12;

    std::string processor_;
    std::int64_t limit_ = 0;
    std::vector<std::uint32_t> blockStarts_;  // entries of block b: [blockStarts_[b], blockStarts_[b + 1])
    std::vector<std::uint16_t> entries_;      // place in the block << 1 | up
};

}  // namespace merivo
