// The name-to-seed path (UTF-8 text, Windows-1251 bytes, MD5, the seed) on
// any bytes: the input is the surname, first name and patronymic separated by
// NUL bytes. The encoding, and the decoding of the same bytes taken as
// Windows-1251, are checked against the C library's converter wherever that
// converter takes them whole, and against each other.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/seed/name_seed.h"
#include "fuzz_check.h"
#include "merivo/windows1251.h"

namespace {

using merivo::fuzzing::Require;

struct FullName {
    std::string_view surname, firstName, patronymic;
};

FullName SplitAtNul(std::string_view input) {
    FullName name;
    std::string_view* parts[] = {&name.surname, &name.firstName, &name.patronymic};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? input.find('\0') : std::string_view::npos;
        *parts[k] = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    return name;
}

iconv_t OpenConverter(const char* to, const char* from) {
    const iconv_t converter = iconv_open(to, from);
    // iconv_open's failure is the address -1.
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        std::fprintf(stderr, "the C library cannot convert from %s to %s\n", from, to);
        std::abort();
    }
    return converter;
}

// The C library's conversion between the two encodings, when it takes every
// character.
std::optional<std::string> LibraryConversion(iconv_t converter, std::string_view bytes) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes), out(4 * bytes.size() + 1, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

void CheckEncoding(std::string_view text) {
    static const iconv_t toWindows1251 = OpenConverter("CP1251", "UTF-8");
    const std::string bytes = merivo::EncodeWindows1251(text);
    Require(bytes.size() <= text.size(), "one byte at most per UTF-8 byte", text);
    if (const auto library = LibraryConversion(toWindows1251, text)) {
        Require(bytes == *library, "the encoding is the C library's wherever that takes the text", text);
    }
}

// Read as Windows-1251 bytes (as a roster file may be), the input decodes to
// the C library's text and encodes back to the same bytes.
void CheckDecoding(std::string_view bytes) {
    static const iconv_t fromWindows1251 = OpenConverter("UTF-8", "CP1251");
    const std::optional<std::string> text = merivo::DecodeWindows1251(bytes);
    Require(text.has_value() == (bytes.find('\x98') == std::string_view::npos),
            "only the unassigned byte 0x98 fails the decoding", bytes);
    if (!text) return;
    if (const auto library = LibraryConversion(fromWindows1251, bytes)) {
        Require(*text == *library, "the decoding is the C library's wherever that takes the bytes", bytes);
    }
    Require(merivo::EncodeWindows1251(*text) == bytes, "decoded bytes encode back to the same bytes", bytes);
}

void CheckSeed(const FullName& name, std::string_view input) {
    const std::uint32_t seed = merivo::ComputeNameSeed(name.surname, name.firstName, name.patronymic);
    const std::string& digest = merivo::LastDigestText();
    Require(digest.size() == 32 && digest.find_first_not_of("0123456789abcdef") == std::string::npos,
            "the digest is 32 lowercase hexadecimal digits", input);
    Require(seed == std::strtoul(digest.substr(0, 8).c_str(), nullptr, 16), "the seed is the digest's first 8 digits",
            input);

    // The three names are joined without separator before they are hashed.
    const std::string joined = std::string(name.surname) + std::string(name.firstName) + std::string(name.patronymic);
    Require(merivo::ComputeNameSeed(joined, "", "") == seed && merivo::LastDigestText() == digest,
            "the seed of the joined name is the same", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckEncoding(input);
    CheckDecoding(input);
    CheckSeed(SplitAtNul(input), input);
    return 0;
}
