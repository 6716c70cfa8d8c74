#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "chart_file_output.h"
#include "merivo/chart_module/chart_file_module.h"
#include "merivo/utf8_path.h"

namespace merivo::cli {
namespace {

constexpr std::size_t kReasonSize = 1024;

bool InsideBuildFolder(const std::filesystem::path& program) {
    const std::filesystem::path build = MERIVO_BUILD_FOLDER;
    const auto [buildEnd, programAt] = std::mismatch(build.begin(), build.end(), program.begin(), program.end());
    return buildEnd == build.end();
}

// Where the module is: at its place relative to this program's own folder,
// or, for a program inside the build folder, the build's module. No other
// place is searched, so that no folder outside these can hand it code to run.
std::optional<std::filesystem::path> ModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const std::filesystem::path beside = program.parent_path() / MERIVO_CHART_MODULE_FROM_PROGRAM;
    if (std::filesystem::is_regular_file(beside, error)) return beside;
    const std::filesystem::path built = MERIVO_CHART_MODULE_IN_BUILD;
    if (InsideBuildFolder(program) && std::filesystem::is_regular_file(built, error)) return built;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MissingChartDrawing() {
    if (ModulePath()) return std::nullopt;
    return "the chart drawing, libmerivo_chart_file.so, which is missing beside this merivo-cli";
}

namespace {

// Where the drawing's bytes go: the chart's file, and the first failure to
// write it, which the drawing cannot carry across its C interface.
struct ChartFileSink {
    output::AtomicFileGroup::File& file;
    std::optional<std::string> failure;
};

extern "C" int WriteChartBytes(void* context, const char* bytes, size_t size) {
    auto& sink = *static_cast<ChartFileSink*>(context);
    try {
        sink.file.Write(std::string_view(bytes, size));
        return 0;
    } catch (const std::exception& error) {
        sink.failure = error.what();
        return 1;
    }
}

}  // namespace

std::optional<std::string> DrawChartFile(const CliOptions& options, const batch::RunRecord& record,
                                         output::AtomicFileGroup& files) {
    const auto path = ModulePath();
    if (!path) return "the chart drawing (libmerivo_chart_file.so) is missing";
    // Loaded once and kept: the toolkit it starts lives until the program ends.
    void* module = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return std::string("cannot load the chart drawing: ") + dlerror();
    const auto draw = reinterpret_cast<MerivoDrawControlChartBytes>(dlsym(module, MERIVO_DRAW_CONTROL_CHART_BYTES));
    if (draw == nullptr) return std::string("the chart drawing has no ") + MERIVO_DRAW_CONTROL_CHART_BYTES;

    const std::string fileName = options.chartFile.value_or(std::string());
    const std::string fullName = options.task.surname + " " + options.task.firstName + " " + options.task.patronymic;
    ChartFileSink sink{files.Add(PathFromUtf8(fileName)), std::nullopt};
    const MerivoChartFileRequest request{.fileName = fileName.c_str(),
                                         .studiedSeries = record.chartSeries.data(),
                                         .count = record.chartSeries.size(),
                                         .upperLimit = record.chartUpperLimit,
                                         .lowerLimit = record.chartLowerLimit,
                                         .controlLimits = options.chartOverlays.controlLimits,
                                         .ruleViolations = options.chartOverlays.ruleViolations,
                                         .movingRangeChart = options.chartOverlays.movingRangeChart,
                                         .histogram = options.chartOverlays.histogram,
                                         .westernElectricRules = options.westernElectricRules,
                                         .fullName = fullName.c_str(),
                                         .seed = record.seed.value_or(0),
                                         .controlOperation = options.task.controlOperation.Number()};
    std::array<char, kReasonSize> reason{};
    if (draw(&request, WriteChartBytes, &sink, reason.data(), reason.size()) == 0) return std::nullopt;
    if (sink.failure) return sink.failure;
    return std::string(reason.data());
}

}  // namespace merivo::cli
