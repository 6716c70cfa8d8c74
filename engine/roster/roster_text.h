#pragma once

#include <string>
#include <string_view>

#include "engine/internal.h"
#include "merivo/roster.h"

namespace merivo {

// A roster's bytes as UTF-8 text, and the encoding they were read in.
struct RosterText {
    std::string text;
    RosterEncoding encoding = RosterEncoding::Utf8;
};

// Decides the encoding from the bytes: a UTF-8 byte-order mark, or bytes that
// are valid UTF-8 throughout, make UTF-8; anything else is Windows-1251.
// Throws RosterError for bytes that are no text in either: UTF-16, a control
// character other than tab and the line ends, a line longer than
// kMaxRosterLineBytes, invalid UTF-8 after a UTF-8 mark. `contents` names what
// the file should hold ("список группы") in the message of a line too long.
RosterText DecodeRosterBytes(std::string_view bytes, std::string_view contents = "список группы");

}  // namespace merivo
