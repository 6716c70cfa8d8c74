#pragma once

// A folder's files, read whole: what the tests compare a run's output with.

#include <filesystem>
#include <map>
#include <string>

#include "support/file_bytes.h"

namespace merivo::cli::testing_support {

using merivo::testing_support::ReadBytes;
using merivo::testing_support::WriteBytes;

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
