#include "merivo/cli/cli_run.h"

#include <clocale>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "arithmetic_check_report.h"
#include "chart_file_output.h"
#include "cli_options.h"
#include "grade_run.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/batch/saved_list.h"
#include "merivo/control_chart_analysis.h"
#include "merivo/output/atomic_files.h"
#include "merivo/output/folder_lock.h"
#include "merivo/task_error.h"
#include "merivo/utf8_path.h"
#include "report.h"
#include "roster_run.h"

namespace merivo::cli {
namespace {

// The folder of --out, this run's alone from before the run to its end: a
// second writer is refused before either has computed anything. A folder
// that the run made and never wrote into goes again.
class OutputFolder {
public:
    explicit OutputFolder(const std::filesystem::path& path)
        : folder_(output::Folder::OpenOrCreate(path)), lock_(std::make_unique<output::FolderLock>(*folder_)) {}
    ~OutputFolder() {
        if (!folder_->WasCreated() || written_) return;
        const std::filesystem::path path = folder_->Path();
        lock_.reset();
        folder_.reset();  // closed first: Windows removes no folder that is open
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    void WriteLists(const batch::RunRecord& record) {
        batch::WriteSavedLists(*folder_, record);
        written_ = true;
    }

private:
    std::optional<output::Folder> folder_;
    std::unique_ptr<output::FolderLock> lock_;
    bool written_ = false;
};

// The chart's file, written whole before the lists replace anything: a chart
// that cannot be written leaves the old lists as they were.
std::optional<std::string> WriteChartFile(const CliOptions& options, const batch::RunRecord& record) {
    try {
        output::AtomicFileGroup files;
        if (auto failure = DrawChartFile(options, record, files)) return failure;
        files.Commit();
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

int RunAndReport(const CliOptions& options, const std::string& localeSeparator, std::ostream& out, std::ostream& err) {
    std::optional<OutputFolder> folder;
    if (options.outDirectory) {
        try {
            folder.emplace(PathFromUtf8(*options.outDirectory));
        } catch (const output::OutputError& error) {
            err << "merivo-cli: " << error.what() << "\n";
            return kExitRunFailed;
        }
    }
    batch::HeadlessTaskView view(options.task, options.decimalSeparator.value_or(localeSeparator));

    std::optional<std::string> failure;
    try {
        RunTask(view, RunOptions{.pool = options.pool, .shaping = options.shaping, .arithmetic = options.arithmetic});
    } catch (const TaskError& error) {
        failure = error.what();
    }
    const batch::RunRecord& record = view.Record();
    if (record.inputError) {
        err << *record.inputError << "\n";
        return kExitBadInput;
    }
    // The chart's series exists once the run got to its chart.
    std::optional<ControlChartAnalysis> analysis;
    if (!failure && record.chartShown && options.analysis) {
        analysis = AnalyseControlChart(record.chartSeries, record.chartUpperLimit, record.chartLowerLimit,
                                       options.westernElectricRules ? WesternElectricRules() : AllNelsonRules());
    }
    if (!failure && record.chartShown && options.chartFile) failure = WriteChartFile(options, record);
    if (!failure && folder) {
        try {
            folder->WriteLists(record);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    const ControlChartAnalysis* shown = analysis ? &*analysis : nullptr;
    if (options.json) WriteJsonReport(out, record, failure, shown);
    else WriteTextSummary(out, record, shown);
    if (failure) {
        err << "merivo-cli: " << *failure << "\n";
        return kExitRunFailed;
    }
    return kExitSuccess;
}

}  // namespace

std::string LocaleDecimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    const std::string point = conventions && conventions->decimal_point ? conventions->decimal_point : "";
    if (point.empty()) return ".";
    std::size_t length = 1;
    while (length < point.size() && (static_cast<unsigned char>(point[length]) & 0xC0) == 0x80) ++length;
    return point.substr(0, length);
}

int RunCli(int argc, const char* const* argv, const std::string& localeSeparator, std::ostream& out, std::ostream& err,
           bool errIsTerminal, std::istream* terminal) {
    auto parsed = ParseCliOptions(argc, argv);
    if (auto* exit = std::get_if<CliExit>(&parsed)) {
        (exit->exitCode == 0 ? out : err) << exit->text;
        return exit->exitCode;
    }
    const CliOptions& options = std::get<CliOptions>(parsed);
    const std::string separator = options.decimalSeparator.value_or(localeSeparator);
    try {
        if (options.checkFpu) return CheckArithmeticAndReport(out);
        if (options.gradeKeyFolder) return RunGradeAndReport(options, separator, out, err);
        if (options.rosterFile) return RunRosterAndReport(options, separator, out, err, errIsTerminal, terminal);
        return RunAndReport(options, localeSeparator, out, err);
    } catch (const std::bad_alloc&) {
        // The run's own allocations fail as TaskError; this is the report's.
        err << "merivo-cli: Недостаточно памяти для отчёта о задании\n";
        return kExitRunFailed;
    }
}

}  // namespace merivo::cli
