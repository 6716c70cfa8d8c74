#pragma once

// A folder of one test's own, named after the test program's process and the
// test: ctest runs a program's tests side by side, several builds may run
// them at once on one machine, and under AddressSanitizer every process has
// the same heap addresses.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace merivo::testing_support {

// "<prefix>-<process>-<test>" in `base`; a parameterised test's '/' is
// replaced, which would make the folder a sub-folder and leave its parent
// behind. The folder is not made.
inline std::filesystem::path OwnTestFolder(const std::string& prefix,
                                           const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    return base / (prefix + "-" + std::to_string(::getpid()) + "-" + test);
}

}  // namespace merivo::testing_support
