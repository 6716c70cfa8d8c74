#pragma once

#include <span>

namespace merivo {

// The engine's window texts with places (%1, %2, ...) that reach the window
// already filled, without their pattern beside them (an input check's
// message naming a character): the window finds the pattern a text was made
// from, to show it translated with the same values in it.
std::span<const char* const> FilledWindowTexts();

}  // namespace merivo
