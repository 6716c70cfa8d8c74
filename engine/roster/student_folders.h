#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/internal.h"

namespace merivo {

// A folder name's limits: a length people can read, and what the file
// systems take (255 bytes of UTF-8 on Linux, 255 UTF-16 units on Windows).
inline constexpr std::size_t kMaxFolderNameCharacters = 100;
inline constexpr std::size_t kMaxFolderNameBytes = 255;
inline constexpr std::size_t kMaxFolderNameUtf16Units = 255;

// The text made a folder name that Linux and Windows both accept: each of
// / \ : * ? " < > | and each control character becomes '_'; blanks and dots
// at either end are dropped; a name that Windows reserves for a device (CON,
// PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, alone or before a dot, in any
// case) gets '_' after the device's name; cut to the limits above, less
// `reserved` (room for an ASCII suffix such as " (2)"), by whole characters
// and never between a letter and the marks that follow it; "_" when nothing
// is left.
std::string SafeFolderName(std::string_view text, std::size_t reserved = 0);

}  // namespace merivo
