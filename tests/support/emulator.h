#pragma once

// A cross-built test program runs under the build's emulator (qemu-user),
// which the system does not start by itself for a program of another
// processor: the programs a test starts in turn (the command line, through
// the shell or by exec) are started through the emulator as well. Its
// command is MERIVO_TEST_EMULATOR, words separated by blanks, empty for a
// build for this machine.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#ifndef MERIVO_TEST_EMULATOR
#define MERIVO_TEST_EMULATOR ""
#endif

namespace merivo::testing_support {

inline constexpr std::string_view kEmulatorCommand = MERIVO_TEST_EMULATOR;
inline constexpr bool kUnderEmulator = !kEmulatorCommand.empty();

// The words that start `program`: the emulator's, then the program.
inline std::vector<std::string> ProgramWords(const std::string& program) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < kEmulatorCommand.size()) {
        const std::size_t end = std::min(kEmulatorCommand.find(' ', at), kEmulatorCommand.size());
        if (end > at) words.emplace_back(kEmulatorCommand.substr(at, end - at));
        at = end + 1;
    }
    words.push_back(program);
    return words;
}

// The same as the start of a shell command.
inline std::string ProgramCommand(const std::string& program) {
    return kUnderEmulator ? std::string(kEmulatorCommand) + " " + program : program;
}

}  // namespace merivo::testing_support
