#pragma once

// Symbolic links planted by a test, on every system. Windows makes them only
// with a privilege or in developer mode (and Wine 8 reports success while it
// makes nothing), so a test asks whether the link is there and skips with the
// reason where the system could not make it.

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>

namespace merivo::testing_support {

// Whether the path itself is a symbolic link (never what it points to).
inline bool IsSymbolicLink(const std::filesystem::path& path) {
#ifdef _WIN32
    // The C++ library of MinGW-w64 does not tell links from what they point to.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path));
#endif
}

// Makes `link` a symbolic link to `target`. An empty text when the link is
// there, else why the system made none.
inline std::string PlantSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link,
                                     bool toFolder) {
#ifdef _WIN32
    const DWORD flags = (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) {
        return "the system makes no symbolic link: " +
               std::system_category().message(static_cast<int>(::GetLastError()));
    }
#else
    std::error_code error;
    if (toFolder) std::filesystem::create_directory_symlink(target, link, error);
    else std::filesystem::create_symlink(target, link, error);
    if (error) return "the system makes no symbolic link: " + error.message();
#endif
    if (!IsSymbolicLink(link)) return "the system reported a symbolic link made, but there is none";
    return {};
}

}  // namespace merivo::testing_support
