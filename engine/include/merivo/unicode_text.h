#pragma once

// UTF-8 texts as Unicode defines their sameness: the bytes checked, and the
// normalisation form C (NFC) in which the same letters are always the same
// code points, so that a name typed with a letter and its accent as two
// characters gets the seed of the name typed with the one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace merivo {

// The position of the first byte that does not begin a well-formed UTF-8
// character (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point beyond U+10FFFF); nothing when every byte does.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

// The text in Unicode normalisation form C: canonically decomposed, marks in
// their canonical order, then composed again (the composition exclusions
// kept). A byte that is not well-formed UTF-8 stays as it stands, and the
// text on either side of it is normalised on its own.
std::string ToNfc(std::string_view utf8);

// "U+1F600" for a code point: how a message names a character that may not
// show.
std::string CodePointName(char32_t codePoint);

}  // namespace merivo
