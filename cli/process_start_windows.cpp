#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// clang-format off: shellapi.h needs windows.h before it
#include <shellapi.h>
// clang-format on

#include <cwchar>

#include "process_start.h"

namespace merivo::cli {
namespace {

std::string Utf8Of(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) arguments.push_back(Utf8Of(wide[k], static_cast<int>(std::wcslen(wide[k]))));
    ::LocalFree(wide);
    return arguments;
}

std::string SystemDecimalSeparator() {
    // The C library is left in its "C" locale, as a Windows program starts.
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    if (length <= 1) return ".";
    // The first character: one UTF-16 unit, or two for a surrogate pair.
    const bool pair = separator[0] >= 0xD800 && separator[0] <= 0xDBFF && length > 2;
    return Utf8Of(separator, pair ? 2 : 1);
}

void SetUpMemoryForThreads() {}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardInputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace merivo::cli
