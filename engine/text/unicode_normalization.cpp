#include "engine/text/unicode_normalization.h"

#include <algorithm>
#include <optional>

#include "engine/text/unicode_tables.h"

namespace merivo::unicode {
namespace {

// The Hangul syllables, composed and decomposed by arithmetic (The Unicode
// Standard, section 3.12).
constexpr char32_t kSyllableBase = 0xAC00;
constexpr char32_t kLeadBase = 0x1100;
constexpr char32_t kVowelBase = 0x1161;
constexpr char32_t kTrailBase = 0x11A7;
constexpr char32_t kLeadCount = 19;
constexpr char32_t kVowelCount = 21;
constexpr char32_t kTrailCount = 28;
constexpr char32_t kSyllablesPerLead = kVowelCount * kTrailCount;
constexpr char32_t kSyllableCount = kLeadCount * kSyllablesPerLead;

bool IsSyllable(char32_t c) { return c >= kSyllableBase && c < kSyllableBase + kSyllableCount; }

const Decomposition* DecompositionOf(char32_t c) {
    const auto table = Decompositions();
    const auto found = std::lower_bound(table.begin(), table.end(), c,
                                        [](const Decomposition& entry, char32_t key) { return entry.codePoint < key; });
    return found != table.end() && found->codePoint == c ? &*found : nullptr;
}

void Decompose(char32_t c, std::u32string& out) {
    if (IsSyllable(c)) {
        const char32_t index = c - kSyllableBase;
        out += static_cast<char32_t>(kLeadBase + index / kSyllablesPerLead);
        out += static_cast<char32_t>(kVowelBase + index % kSyllablesPerLead / kTrailCount);
        if (index % kTrailCount != 0) out += static_cast<char32_t>(kTrailBase + index % kTrailCount);
        return;
    }
    const Decomposition* decomposition = DecompositionOf(c);
    if (decomposition == nullptr) {
        out += c;
        return;
    }
    Decompose(decomposition->first, out);
    if (decomposition->second != 0) Decompose(decomposition->second, out);
}

// Each run of marks in ascending order of their classes, marks of one class
// in the order they came.
void OrderMarks(std::u32string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        if (CombiningClass(text[start]) == 0) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && CombiningClass(text[end]) != 0) ++end;
        std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(start),
                         text.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
        start = end;
    }
}

std::optional<char32_t> Composite(char32_t first, char32_t second) {
    if (first >= kLeadBase && first < kLeadBase + kLeadCount && second >= kVowelBase &&
        second < kVowelBase + kVowelCount) {
        return static_cast<char32_t>(kSyllableBase +
                                     ((first - kLeadBase) * kVowelCount + (second - kVowelBase)) * kTrailCount);
    }
    if (IsSyllable(first) && (first - kSyllableBase) % kTrailCount == 0 && second > kTrailBase &&
        second < kTrailBase + kTrailCount) {
        return static_cast<char32_t>(first + (second - kTrailBase));
    }
    const auto table = Compositions();
    const auto found = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                        [](const Composition& entry, const std::pair<char32_t, char32_t>& key) {
                                            return std::pair{entry.first, entry.second} < key;
                                        });
    if (found == table.end() || found->first != first || found->second != second) return std::nullopt;
    return found->composite;
}

}  // namespace

int CombiningClass(char32_t codePoint) {
    if (codePoint < 0x300) return 0;
    const auto runs = CombiningClassRuns();
    const auto run = std::upper_bound(runs.begin(), runs.end(), codePoint,
                                      [](char32_t key, const CombiningClassRun& entry) { return key < entry.first; });
    if (run == runs.begin()) return 0;
    const CombiningClassRun& candidate = *(run - 1);
    return codePoint <= candidate.last ? candidate.combiningClass : 0;
}

std::u32string Nfd(std::u32string_view text) {
    std::u32string decomposed;
    decomposed.reserve(text.size());
    for (const char32_t c : text) Decompose(c, decomposed);
    OrderMarks(decomposed);
    return decomposed;
}

std::u32string Nfc(std::u32string_view text) {
    const std::u32string decomposed = Nfd(text);
    std::u32string composed;
    composed.reserve(decomposed.size());
    std::size_t starter = std::u32string::npos;
    bool marksAfterStarter = false;
    int lastClass = 0;
    for (const char32_t c : decomposed) {
        const int combiningClass = CombiningClass(c);
        // Blocked from the starter by anything between them of the same or a
        // higher class, or by a starter.
        const bool reachable = starter != std::u32string::npos && (!marksAfterStarter || lastClass < combiningClass);
        if (reachable) {
            if (const auto composite = Composite(composed[starter], c)) {
                composed[starter] = *composite;
                continue;
            }
        }
        if (combiningClass == 0) {
            starter = composed.size();
            marksAfterStarter = false;
        } else {
            marksAfterStarter = true;
            lastClass = combiningClass;
        }
        composed += c;
    }
    return composed;
}

std::u32string FoldCase(std::u32string_view text) {
    const auto table = CaseFoldings();
    std::u32string folded;
    folded.reserve(text.size());
    for (const char32_t c : text) {
        const auto found = std::lower_bound(table.begin(), table.end(), c, [](const CaseFolding& entry, char32_t key) {
            return entry.codePoint < key;
        });
        if (found == table.end() || found->codePoint != c) {
            folded += c;
            continue;
        }
        for (const char32_t part : found->folded) {
            if (part != 0) folded += part;
        }
    }
    return folded;
}

std::u32string CaselessKey(std::u32string_view text) { return Nfd(FoldCase(Nfd(text))); }

}  // namespace merivo::unicode
