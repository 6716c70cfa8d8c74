/*
 * Makes names for temporary files that carry their creator's identity, and reads that identity
 * back. A name is the target's prefix, then process id, start time, random tag and counter, then
 * the ending: target a.txt may give .a.txt.12-34-0000002a-0.tmp, which reads back as id 12, start
 * 34. Both directions share PrefixFor and must agree on the format.
 */
#include "temporary_names.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace merivo::output {
namespace {

// A temporary name must fit the systems' 255 bytes (or UTF-16 units) whatever
// the target's name: the target's part is cut, at a whole UTF-8 character.
constexpr std::size_t kTargetPartBytes = 150;
constexpr std::size_t kTagDigits = 8;
constexpr std::string_view kEnd = ".tmp";

// With 200 bytes and a two-byte character at offsets 149 and 150, the cut moves from 150 back to
// 149. Long targets alike in their first 150 bytes share a prefix.
std::string PrefixFor(const std::string& target) {
    std::size_t length = std::min(target.size(), kTargetPartBytes);
    while (length > 0 && length < target.size() && (static_cast<unsigned char>(target[length]) & 0xC0) == 0x80) {
        --length;
    }
    return "." + target.substr(0, length) + ".";
}

std::uint32_t ProcessTag() {
    static const std::uint32_t tag = [] {
        std::random_device device;
        return static_cast<std::uint32_t>(device());
    }();
    return tag;
}

// Reads decimal digits up to `stop`; nothing when there are none or they do
// not end at `stop`.
std::optional<std::uint64_t> Number(std::string_view& text, char stop) {
    const std::size_t end = text.find(stop);
    if (end == 0 || end == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(0, end);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // A number beyond 64 bits makes from_chars report an error; the text is consumed only on
    // success.
    std::uint64_t value = 0;
    const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || last != digits.data() + digits.size()) return std::nullopt;
    text.remove_prefix(end + 1);
    return value;
}

}  // namespace

std::string NewTemporaryName(const std::string& target) {
    // Separates the names this process makes for one target; the atomic step keeps them distinct
    // across threads.
    static std::atomic<std::uint64_t> counter{0};
    const platform::ProcessIdentity self = platform::ThisProcess();
    // Needs at most 72 bytes: three 20-digit numbers, eight hex digits, three hyphens and the
    // final null.
    char owner[96];
    std::snprintf(owner, sizeof owner, "%llu-%llu-%08x-%llu", static_cast<unsigned long long>(self.id),
                  static_cast<unsigned long long>(self.start), static_cast<unsigned>(ProcessTag()),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    return PrefixFor(target) + owner + std::string(kEnd);
}

std::optional<platform::ProcessIdentity> OwnerOfTemporary(const std::string& name, const std::string& target) {
    const std::string prefix = PrefixFor(target);
    // The size test keeps prefix and ending from overlapping and leaves at least one character
    // between them.
    if (name.size() <= prefix.size() + kEnd.size() || !name.starts_with(prefix) || !name.ends_with(kEnd)) {
        return std::nullopt;
    }
    // "<id>-<start>-<tag>-<count>"
    std::string_view rest = std::string_view(name).substr(prefix.size());
    rest.remove_suffix(kEnd.size());
    const auto id = Number(rest, '-');
    if (!id) return std::nullopt;
    const auto start = Number(rest, '-');
    if (!start) return std::nullopt;
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Eight tag digits, a hyphen and at least one count digit make ten.
    if (rest.size() < kTagDigits + 2 || rest[kTagDigits] != '-' ||
        !std::all_of(rest.begin(), rest.begin() + kTagDigits, isHex)) {
        return std::nullopt;
    }
    rest.remove_prefix(kTagDigits + 1);
    if (!std::all_of(rest.begin(), rest.end(), isDigit)) return std::nullopt;
    return platform::ProcessIdentity{*id, *start};
}

}  // namespace merivo::output
