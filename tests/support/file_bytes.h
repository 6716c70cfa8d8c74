#pragma once

// A file's bytes, read and written whole and unchanged (no line-end
// translation on Windows): what the tests compare saved files with.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace merivo::testing_support {

// Empty where the file cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace merivo::testing_support
