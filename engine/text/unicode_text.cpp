#include "merivo/unicode_text.h"

#include <cstdio>

#include "engine/text/unicode_normalization.h"
#include "engine/text/utf8.h"

namespace merivo {

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto character = DecodeUtf8Character(text, pos);
        if (!character) return pos;
        pos += character->length;
    }
    return std::nullopt;
}

std::string ToNfc(std::string_view utf8) {
    std::string normalised;
    normalised.reserve(utf8.size());
    std::u32string run;
    const auto endRun = [&] {
        for (const char32_t c : unicode::Nfc(run)) AppendUtf8(normalised, c);
        run.clear();
    };
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto character = DecodeUtf8Character(utf8, pos);
        if (!character) {
            endRun();
            normalised += utf8[pos++];
            continue;
        }
        run += character->codePoint;
        pos += character->length;
    }
    endRun();
    return normalised;
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

}  // namespace merivo
