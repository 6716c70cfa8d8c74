#pragma once

// The command line run as a process of its own, as a user starts it: its wall
// time and its peak resident memory, for the benchmarks that hold the windows
// to the command line's figures. The program is started by the small
// merivo_measured_child, which measures it (see there why).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace merivo {

struct ChildRun {
    double seconds = 0;
    double peakMegabytes = 0;
    int exitCode = -1;
};

// Runs `program` with `words`, its standard output into `outputFile` and its
// standard error dropped, and waits for it.
inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& words,
                         const std::string& outputFile) {
    const std::string resultFile = outputFile + ".measured";
    std::vector<std::string> all = {MERIVO_MEASURED_CHILD, resultFile, program};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& word : all) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun result;
    pid_t launcher = 0;
    if (posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(launcher, &status, 0) == launcher && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (std::FILE* measured = std::fopen(resultFile.c_str(), "r")) {
                long kilobytes = 0;
                if (std::fscanf(measured, "%lf %ld %d", &result.seconds, &kilobytes, &result.exitCode) == 3) {
                    result.peakMegabytes = static_cast<double>(kilobytes) / 1000.0;
                }
                std::fclose(measured);
            }
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::remove(resultFile.c_str());
    return result;
}

// The benchmark's iterations: the command line with `words`, its report into
// `reportFile`; the counter peak_rss_mb is its highest peak memory.
inline void TimeCommandLine(benchmark::State& state, const std::vector<std::string>& words,
                            const std::string& reportFile) {
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = RunChild(MERIVO_CLI_PROGRAM, words, reportFile);
        if (run.exitCode != 0) state.SkipWithError("the command line failed");
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_rss_mb"] = peak;
}

}  // namespace merivo
