#pragma once

// The parts of the Unicode Character Database that the engine uses, made by
// tools/unicode_tables (engine/text/unicode_tables.cpp). Each table is sorted
// by its first code point (the compositions by both).

#include <array>
#include <cstdint>
#include <span>

#include "engine/internal.h"

namespace merivo::unicode {

// Neighbouring code points of the same canonical combining class (not 0).
struct CombiningClassRun {
    char32_t first;
    char32_t last;
    std::uint8_t combiningClass;
};

// A canonical decomposition, of one code point or two (`second` then not 0).
struct Decomposition {
    char32_t codePoint;
    char32_t first;
    char32_t second;
};

// A primary composite: the pair that NFC composes into it.
struct Composition {
    char32_t first;
    char32_t second;
    char32_t composite;
};

// A full case folding (statuses C and F): one to three code points, the
// unused ones 0.
struct CaseFolding {
    char32_t codePoint;
    std::array<char32_t, 3> folded;
};

const char* UnicodeVersion();
std::span<const CombiningClassRun> CombiningClassRuns();
std::span<const Decomposition> Decompositions();
std::span<const Composition> Compositions();
std::span<const CaseFolding> CaseFoldings();

}  // namespace merivo::unicode
