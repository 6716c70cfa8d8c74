// Runs a program and writes its wall time in seconds, its peak resident
// memory in kilobytes and its exit code into a file:
//
//   merivo_measured_child RESULT_FILE PROGRAM [WORDS...]
//
// A child's peak resident memory as the system reports it is at least the
// peak of the process that started it (the system counts the memory the
// child shared with its parent until it began its own program), so a large
// benchmark process cannot measure a small program itself; this small one
// starts it instead. Standard output and error pass through.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: merivo_measured_child RESULT_FILE PROGRAM [WORDS...]\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::FILE* result = std::fopen(argv[1], "w");
    if (result == nullptr) return 1;
    std::fprintf(result, "%.6f %ld %d\n", seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return std::fclose(result) == 0 ? 0 : 1;
}
