#pragma once

// A folder's files, read whole: what the tests compare a run's output with.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace merivo::cli::testing_support {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under the folder, hidden ones included, by its path inside it.
inline std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            tree[std::filesystem::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
        }
    }
    return tree;
}

}  // namespace merivo::cli::testing_support
