// A class's batch from its roster: every student's run, both lists written
// whole into the student's folder, then the answer key, as the command line's
// --roster and the window's tab "Группа" run it. Into a folder in memory
// (tmpfs: the work itself) and into one on the disk, where every file is made
// durable before it takes its place: the files of a round of students with
// one sync of the file system. Classes of 100 measurements a student, and one
// of 100 students with 100,000 each.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "merivo/batch/class_batch.h"
#include "merivo/roster.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMeasurements = 100;
// A class with long tasks, where the samples are most of the work.
constexpr int kLongTaskStudents = 100;
constexpr int kLongTaskMeasurements = 100000;

// Students with names of their own, the four control operations in turn.
merivo::Roster ClassRoster(int students) {
    std::string text = "Фамилия;Имя;Отчество;Операция\n";
    for (int k = 0; k < students; ++k) {
        text += "Студент" + std::to_string(k) + ";Пётр;Сергеевич;" + std::to_string(k % 4 + 1) + "\n";
    }
    return merivo::ParseRoster(text);
}

merivo::batch::BatchSettings Settings(unsigned jobs, int measurements) {
    merivo::batch::BatchSettings settings;
    settings.classFields.nominal = "100";
    settings.classFields.count = std::to_string(measurements);
    settings.classFields.limitsKnown = false;
    settings.classFields.defectPercent = "5";
    settings.decimalSeparator = ",";
    settings.jobs = jobs;
    return settings;
}

// MERIVO_BENCH_DISK_FOLDER, or the system's folder for temporary files.
fs::path DiskFolder() {
    const char* chosen = std::getenv("MERIVO_BENCH_DISK_FOLDER");
    return chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path();
}

void Batch(benchmark::State& state, int students, int measurements, unsigned jobs, bool inMemory) {
    const fs::path base = inMemory ? fs::path("/dev/shm") : DiskFolder();
    if (inMemory && ::access(base.c_str(), W_OK) != 0) {
        state.SkipWithError("no folder in memory at /dev/shm");
        return;
    }
    const fs::path folder = base / ("merivo_batch_bench_" + std::to_string(::getpid()));
    const merivo::Roster roster = ClassRoster(students);
    const merivo::batch::BatchSettings settings = Settings(jobs, measurements);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        const merivo::batch::BatchResult result = merivo::batch::RunClassBatch(roster, folder, settings);
        if (result.written != roster.rows.size()) state.SkipWithError("a student was not written");
    }
    fs::remove_all(folder);
    state.counters["students_per_s"] = benchmark::Counter(
        static_cast<double>(students) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// On the disk only several students at once are timed, and of 10,000
// students only all at once (such a run took tens of seconds when each file
// waited for a sync of its own).
void Register() {
    for (const int students : {1000, 10000}) {
        for (const unsigned jobs : {1u, 2u, 0u}) {
            for (const bool inMemory : {true, false}) {
                if (!inMemory && (jobs == 1 || (students >= 10000 && jobs != 0))) continue;
                const std::string name = "batch/" + std::to_string(students) + "x" + std::to_string(kMeasurements) +
                                         "/jobs:" + (jobs == 0 ? std::string("all") : std::to_string(jobs)) + "/" +
                                         (inMemory ? "memory" : "disk");
                auto* b = benchmark::RegisterBenchmark(name.c_str(), Batch, students, kMeasurements, jobs, inMemory);
                b->Unit(benchmark::kMillisecond)->UseRealTime();
                if (students >= 10000) b->Iterations(1);
            }
        }
    }
    for (const unsigned jobs : {2u, 0u}) {
        const std::string name = "batch/" + std::to_string(kLongTaskStudents) + "x" +
                                 std::to_string(kLongTaskMeasurements) +
                                 "/jobs:" + (jobs == 0 ? std::string("all") : std::to_string(jobs)) + "/memory";
        benchmark::RegisterBenchmark(name.c_str(), Batch, kLongTaskStudents, kLongTaskMeasurements, jobs, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
