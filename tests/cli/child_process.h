#pragma once

// The command-line program run as a child process, for the tests of what it
// does as a whole process: signals, limits, standard streams.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/emulator.h"

namespace merivo::cli::testing_support {

struct ChildSetup {
    std::vector<std::string> arguments;
    std::string standardOutput = "/dev/null";  // a path, or empty for a closed standard output
    std::optional<rlim_t> fileSizeLimit;
    std::optional<rlim_t> addressSpaceLimit;  // bytes
};

struct ChildEnd {
    bool bySignal = false;
    int number = -1;  // the signal or the exit code
    std::string err;
};

class Child {
public:
    explicit Child(const ChildSetup& setup)
        : errPath_(std::filesystem::temp_directory_path() /
                   ("merivo-faults-err-" + std::to_string(::getpid()) + "-" + std::to_string(NextNumber()))) {
        std::vector<std::string> words = merivo::testing_support::ProgramWords(MERIVO_CLI_PATH);
        words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ != 0) return;
        // Only calls that are safe between fork and exec.
        const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        if (setup.standardOutput.empty()) {
            ::close(STDOUT_FILENO);
        } else {
            const int out = ::open(setup.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
        }
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.addressSpaceLimit) {
            const rlimit limit{*setup.addressSpaceLimit, *setup.addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    pid_t Pid() const { return pid_; }

    ChildEnd Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ChildEnd end;
        end.bySignal = WIFSIGNALED(status);
        end.number = end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
        std::ifstream in(errPath_, std::ios::binary);
        end.err.assign(std::istreambuf_iterator<char>(in), {});
        std::filesystem::remove(errPath_);
        return end;
    }

private:
    // Children at once write their messages into files of their own.
    static int NextNumber() {
        static int next = 0;
        return next++;
    }

    std::filesystem::path errPath_;
    pid_t pid_;
};

inline ChildEnd RunProgram(std::vector<std::string> arguments, std::string standardOutput = "/dev/null",
                           std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    return Child({std::move(arguments), std::move(standardOutput), fileSizeLimit, std::nullopt}).Wait();
}

}  // namespace merivo::cli::testing_support
