/*
 * Turns cosine corrections into a compact byte string and back, and looks them up by index. The
 * writer's Add gathers directions and distances in two separate buffers, because the stored form
 * keeps them apart, and Finish joins them behind the header. Read checks that text while decoding
 * it and builds the block starts and 16-bit entries that At and Entry search. Both searches rest
 * on strictly increasing indexes, which Add and Read each enforce.
 */
#include "engine/fpu/cosine_correction_list.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace merivo {
namespace {

constexpr std::string_view kFirstLine = "merivo cosine corrections 1";

[[noreturn]] void Malformed(const std::string& what) {
    throw std::invalid_argument("not a list of cosine corrections: " + what);
}

// The value after "name: " on the next line of the header.
std::string_view HeaderValue(std::string_view& header, std::string_view name) {
    const std::size_t end = header.find('\n');
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
    const std::string prefix = std::string(name) + ": ";
    if (!line.starts_with(prefix)) Malformed("no line \"" + prefix + "\"");
    return line.substr(prefix.size());
}

// from_chars accepts a minus sign and stops at the first foreign character, so the sign and the
// end are both checked; an empty text fails too.
std::int64_t WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        Malformed("not a number: " + std::string(text));
    return value;
}

}  // namespace

CosineCorrectionWriter::CosineCorrectionWriter(std::string processor, std::int64_t limit)
    : processor_(std::move(processor)), limit_(limit) {}

void CosineCorrectionWriter::Add(const CosineCorrection& correction) {
    // With previous_ starting at -1, index 0 has distance 1, so a valid distance is never 0 and
    // the zero byte is free to mark the long form.
    const std::int64_t distance = correction.index - previous_;
    if (distance <= 0 || correction.index >= limit_) throw std::invalid_argument("cosine corrections out of order");
    if (count_ % 8 == 0) directions_.push_back(0);
    if (correction.up) directions_.back() = static_cast<std::uint8_t>(directions_.back() | (1u << (count_ % 8)));
    if (distance <= 255) {
        distances_ += static_cast<char>(distance);
    } else {
        // A distance of 300 becomes the bytes 0, 44, 1, 0, 0.
        distances_ += '\0';
        for (int k = 0; k < 4; ++k) distances_ += static_cast<char>((distance >> (8 * k)) & 0xFF);
    }
    previous_ = correction.index;
    ++count_;
}

std::string CosineCorrectionWriter::Finish() const {
    std::string stored(kFirstLine);
    stored += "\nprocessor: " + processor_ + "\nlimit: " + std::to_string(limit_) +
              "\ncount: " + std::to_string(count_) + "\n\n";
    stored.append(directions_.begin(), directions_.end());
    stored += distances_;
    return stored;
}

CosineCorrectionTable CosineCorrectionTable::Read(std::string_view stored) {
    const std::size_t headerEnd = stored.find("\n\n");
    if (headerEnd == std::string_view::npos) Malformed("no header");
    // The newline that ends the last header line is kept, so each line ends alike.
    std::string_view header = stored.substr(0, headerEnd + 1);
    if (!header.starts_with(std::string(kFirstLine) + "\n")) Malformed("unknown first line");
    header.remove_prefix(kFirstLine.size() + 1);
    CosineCorrectionTable table;
    // Each call takes one line off the header, so the three must run in the stored order.
    table.processor_ = std::string(HeaderValue(header, "processor"));
    table.limit_ = WholeNumber(HeaderValue(header, "limit"));
    const std::int64_t count = WholeNumber(HeaderValue(header, "count"));
    // Up to this limit every index fits the 32 bits of CosineCorrection::index.
    if (table.limit_ > (std::int64_t{1} << 31)) Malformed("a limit beyond 2^31");

    std::string_view body = stored.substr(headerEnd + 2);
    const auto directionBytes = static_cast<std::size_t>((count + 7) / 8);
    if (body.size() < directionBytes) Malformed("the directions are cut short");
    const std::string_view directions = body.substr(0, directionBytes);
    std::string_view distances = body.substr(directionBytes);

    const std::int64_t blocks = (table.limit_ >> kBlockBits) + 1;
    table.blockStarts_.assign(static_cast<std::size_t>(blocks + 1), 0);
    table.entries_.reserve(static_cast<std::size_t>(count));
    std::int64_t index = -1;
    std::int64_t block = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        if (distances.empty()) Malformed("the distances are cut short");
        std::int64_t distance = static_cast<std::uint8_t>(distances.front());
        distances.remove_prefix(1);
        if (distance == 0) {
            if (distances.size() < 4) Malformed("the distances are cut short");
            for (int b = 0; b < 4; ++b) distance |= std::int64_t{static_cast<std::uint8_t>(distances[b])} << (8 * b);
            distances.remove_prefix(4);
        }
        index += distance;
        // Keeps the entries strictly increasing and the block number below within blockStarts_.
        if (distance == 0 || index >= table.limit_) Malformed("an index beyond the limit");
        // Blocks passed without an entry get the same start as the next one. With limit 10000 and
        // indexes 5 and 9000, the starts become 0, 1, 1, 2, and block 1 is empty.
        for (; block < (index >> kBlockBits); ++block)
            table.blockStarts_[static_cast<std::size_t>(block + 1)] = static_cast<std::uint32_t>(k);
        const bool up = ((static_cast<std::uint8_t>(directions[static_cast<std::size_t>(k / 8)]) >> (k % 8)) & 1) != 0;
        table.entries_.push_back(static_cast<std::uint16_t>(((index & ((1 << kBlockBits) - 1)) << 1) | (up ? 1 : 0)));
    }
    if (!distances.empty()) Malformed("bytes after the last distance");
    for (; block < blocks; ++block)
        table.blockStarts_[static_cast<std::size_t>(block + 1)] = static_cast<std::uint32_t>(count);
    return table;
}

int CosineCorrectionTable::At(std::int32_t index) const {
    const auto block = static_cast<std::size_t>(index >> kBlockBits);
    const auto first = entries_.begin() + blockStarts_[block];
    const auto last = entries_.begin() + blockStarts_[block + 1];
    // The direction bit is left 0, so the search stops at this place's entry whichever its
    // direction: 9000 is place 808 of block 2, stored as 1616 or 1617.
    const auto place = static_cast<std::uint16_t>((index & ((1 << kBlockBits) - 1)) << 1);
    const auto found = std::lower_bound(first, last, place);
    if (found == last || (*found >> 1) != (place >> 1)) return 0;
    return (*found & 1) != 0 ? 1 : -1;
}

CosineCorrection CosineCorrectionTable::Entry(std::int64_t k) const {
    const auto place = static_cast<std::size_t>(k);
    // The last block starting at or before k holds the entry, which passes over empty blocks; k
    // must be from 0 to Count() - 1. With starts 0, 1, 1, 2, entry 1 lies in block 2.
    const auto next = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), static_cast<std::uint32_t>(k));
    const auto block = static_cast<std::int64_t>(next - blockStarts_.begin()) - 1;
    const std::uint16_t entry = entries_[place];
    return {static_cast<std::int32_t>((block << kBlockBits) | (entry >> 1)), (entry & 1) != 0};
}

}  // namespace merivo
