#pragma once

#include <string>
#include <string_view>

#include "engine/internal.h"

namespace merivo::unicode {

// The canonical combining class of the code point (0 for a starter).
int CombiningClass(char32_t codePoint);

// The canonical decomposition (NFD) and composition (NFC) of a text of code points.
std::u32string Nfd(std::u32string_view text);
std::u32string Nfc(std::u32string_view text);

// The full case folding (CaseFolding.txt, statuses C and F) of each code point.
std::u32string FoldCase(std::u32string_view text);

// The same text for a canonical caseless match: NFD(fold(NFD(text))). Two
// texts are the same but for letter case and canonical equivalence when these
// are equal.
std::u32string CaselessKey(std::u32string_view text);

}  // namespace merivo::unicode
