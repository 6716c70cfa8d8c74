#include "roster_run.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "merivo/batch/class_batch.h"
#include "merivo/cli/cli_run.h"
#include "merivo/roster.h"
#include "merivo/utf8_path.h"

namespace merivo::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// "0:07", "12:34", "1:02:03".
std::string Duration(double seconds) {
    const auto total = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    }
    return text;
}

// One line on a terminal, written over as the students are done.
class ProgressLine final : public batch::BatchObserver {
public:
    explicit ProgressLine(std::ostream& err) : err_(err), start_(Clock::now()) {}

    void StudentFinished(std::size_t, const batch::StudentAnswer&, std::size_t done, std::size_t total) override {
        const Clock::time_point now = Clock::now();
        if (done < total && now - shown_ < kProgressInterval) return;
        shown_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        char line[160];
        std::snprintf(line, sizeof line, "\rСтуденты: %zu из %zu, %.0f в секунду, осталось %s   ", done, total, rate,
                      rate > 0 ? Duration(static_cast<double>(total - done) / rate).c_str() : "?");
        err_ << line << std::flush;
        shownAny_ = true;
    }

    // Ends the line, so that what follows starts on a line of its own.
    void Close() {
        if (shownAny_) err_ << "\n" << std::flush;
    }

private:
    std::ostream& err_;
    const Clock::time_point start_;
    Clock::time_point shown_{};
    bool shownAny_ = false;
};

std::string SeparatorName(char separator) {
    return separator == '\t' ? "табуляция" : std::string("«") + separator + "»";
}

// A roster without the column, and no option for it: every row would fail
// the same check.
std::optional<std::string> MissingClassSetting(const Roster& roster, const CliOptions& options) {
    if (options.nominalText.empty() && !roster.Has(RosterColumn::Nominal)) {
        return "the roster has no column Номинал (Nominal): option --nominal is needed";
    }
    if (options.countText.empty() && !roster.Has(RosterColumn::Count)) {
        return "the roster has no column Количество (Count): option --count is needed";
    }
    return std::nullopt;
}

void WriteSummary(std::ostream& out, const std::string& rosterFile, const Roster& roster,
                  const batch::BatchResult& result, const std::filesystem::path& folder) {
    out << "Список группы: " << rosterFile << " (" << RosterEncodingName(roster.encoding) << ", разделитель "
        << SeparatorName(roster.separator) << ")\n";
    out << "Записано студентов: " << result.written << " из " << result.answers.size() << "\n";
    if (const auto identifier = IdentifierColumn(roster.otherColumns)) {
        out << "Идентификатор для журнала оценок: столбец «" << roster.otherColumns[*identifier] << "»\n";
    } else {
        out << "Идентификатор для журнала оценок: нет — в списке нет столбца Email, ID number или Username\n";
    }
    if (!result.failedRows.empty()) {
        out << "Строки с ошибками: " << result.failedRows.size() << "\n";
        for (const batch::StudentAnswer& answer : result.answers) {
            if (!answer.Ok()) out << "  строка " << answer.rowNumber << ": " << answer.status << "\n";
        }
    }
    out << "Ключ ответов: " << Utf8Text(folder / "answers.csv") << ", " << Utf8Text(folder / "answers.json") << "\n";
}

}  // namespace

int RunRosterAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                       std::ostream& err, bool showProgress) {
    Roster roster;
    try {
        roster = ReadRosterFile(PathFromUtf8(*options.rosterFile));
    } catch (const RosterError& error) {
        err << "merivo-cli: " << error.what() << "\n";
        return kExitBadInput;
    }
    if (const auto missing = MissingClassSetting(roster, options)) {
        err << "merivo-cli: " << *missing << "\n";
        return kExitBadInput;
    }
    batch::BatchSettings settings;
    settings.classFields = TaskFieldsOf(options);
    settings.decimalSeparator = decimalSeparator;
    settings.jobs = options.jobs;
    const std::filesystem::path folder = PathFromUtf8(*options.outDirectory);

    ProgressLine progress(err);
    batch::BatchResult result;
    try {
        result = batch::RunClassBatch(roster, folder, settings, showProgress ? &progress : nullptr);
    } catch (const std::exception& error) {
        progress.Close();
        err << "merivo-cli: " << error.what() << "\n";
        return kExitRunFailed;
    }
    progress.Close();
    WriteSummary(out, *options.rosterFile, roster, result, folder);
    return result.failedRows.empty() ? kExitSuccess : kExitRunFailed;
}

}  // namespace merivo::cli
