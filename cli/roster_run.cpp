#include "roster_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <istream>
#include <optional>
#include <vector>

#include "merivo/batch/class_batch.h"
#include "merivo/cli/cli_run.h"
#include "merivo/output/signal_stop.h"
#include "merivo/roster.h"
#include "merivo/utf8_path.h"

namespace merivo::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// "0:07", "12:34", "1:02:03".
std::string Duration(double seconds) {
    const long long total = std::llround(seconds);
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
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading != InputReading::FieldText || !options.task.Text(*input.field).empty()) continue;
        if (roster.Has(input.input)) continue;
        return "the roster has no column " + std::string(input.name) + " (" + std::string(input.englishName) +
               "): option " + std::string(input.option) + " is needed";
    }
    return std::nullopt;
}

// "2–5, 9, 12–14".
std::string RowRanges(const std::vector<int>& rows) {
    std::string text;
    for (std::size_t k = 0; k < rows.size();) {
        std::size_t end = k;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1) ++end;
        if (!text.empty()) text += ", ";
        text += std::to_string(rows[k]);
        if (end > k) text += "–" + std::to_string(rows[end]);
        k = end + 1;
    }
    return text;
}

std::string SignalName(int signal) {
    switch (signal) {
        case 1: return "SIGHUP";
        case 2: return "SIGINT";
        case 15: return "SIGTERM";
        default: return std::to_string(signal);
    }
}

void WriteFolderList(std::ostream& out, const char* caption, const std::vector<std::string>& folders) {
    if (folders.empty()) return;
    out << caption << ": " << folders.size() << "\n";
    for (const std::string& folder : folders) out << "  " << folder << "\n";
}

void WriteKeyLine(std::ostream& out, const batch::BatchResult& result, const std::filesystem::path& folder) {
    if (result.keyWritten) {
        out << "Ключ ответов: ";
        for (std::size_t k = 0; k < batch::kAnswerKeyFiles.size(); ++k) {
            out << (k > 0 ? ", " : "") << Utf8Text(folder / PathFromUtf8(std::string(batch::kAnswerKeyFiles[k].name)));
        }
        out << "\n";
    }
    if (result.keyError) {
        out << (result.keyWritten ? "Ошибка после ключа ответов: " : "Ключ ответов не записан: ") << *result.keyError
            << "\n";
    } else if (!result.keyWritten) {
        const int signal = output::SignalStopScope::Signal();
        out << "Ключ ответов не записан: создание заданий прервано"
            << (signal != 0 ? " сигналом " + SignalName(signal) : std::string()) << "\n";
    }
    if (!result.keyWritten) {
        std::vector<int> written;
        for (const batch::StudentAnswer& answer : result.answers) {
            if (answer.Ok()) written.push_back(answer.rowNumber);
        }
        out << "Записаны строки: " << (written.empty() ? std::string("нет") : RowRanges(written)) << "\n";
    }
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
    WriteFolderList(out, "Удалены папки прежних студентов", result.removedFolders);
    WriteFolderList(out, "Прежние списки удалены, папки с другими файлами оставлены", result.keptFolders);
    if (!result.staleFolders.empty()) {
        out << "Прежние списки не удалены, их не описывает ключ: " << result.staleFolders.size() << "\n";
        for (const batch::StaleFolder& stale : result.staleFolders) {
            out << "  " << stale.folder << ": " << stale.reason << "\n";
        }
    }
    WriteKeyLine(out, result, folder);
}

bool IsYes(std::string answer) {
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
    for (const char* yes : {"да", "Да", "ДА", "д", "Д", "y", "Y", "yes", "Yes", "YES"}) {
        if (answer == yes) return true;
    }
    return false;
}

// The question the window asks before a batch replaces an earlier one's
// tasks; without a terminal to ask, --replace answers it.
std::optional<int> RefusedReplacement(const CliOptions& options, const std::filesystem::path& folder,
                                      std::istream* terminal, std::ostream& err) {
    if (options.replace || !batch::HoldsEarlierTasks(folder)) return std::nullopt;
    const std::string name = Utf8Text(folder);
    if (terminal == nullptr) {
        err << "merivo-cli: the folder " << name
            << " holds the tasks of an earlier batch; --replace replaces them (the folders of its students who are "
               "not in this roster are removed), or choose another folder\n";
        return kExitBadInput;
    }
    err << "В папке «" << name << "» уже есть задания группы. Заменить их новыми? (да/нет) " << std::flush;
    std::string answer;
    if (std::getline(*terminal, answer) && IsYes(answer)) return std::nullopt;
    err << "merivo-cli: nothing written; the tasks in " << name << " are kept\n";
    return kExitRunFailed;
}

}  // namespace

int RunRosterAndReport(const CliOptions& options, const std::string& decimalSeparator, std::ostream& out,
                       std::ostream& err, bool showProgress, std::istream* terminal) {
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
    settings.classFields = options.task;
    settings.decimalSeparator = decimalSeparator;
    settings.jobs = options.jobs;
    settings.arithmetic = options.arithmetic;
    const std::filesystem::path folder = PathFromUtf8(*options.outDirectory);
    if (const auto refused = RefusedReplacement(options, folder, terminal, err)) return *refused;

    ProgressLine progress(err);
    batch::BatchResult result;
    try {
        // A signal stops the batch at its next student: the students written
        // so far are named, then the signal ends the program.
        const output::SignalStopScope stopOnSignals;
        result = batch::RunClassBatch(roster, folder, settings, showProgress ? &progress : nullptr,
                                      &output::SignalStopScope::Requested());
    } catch (const std::exception& error) {
        progress.Close();
        err << "merivo-cli: " << error.what() << "\n";
        return kExitRunFailed;
    }
    progress.Close();
    WriteSummary(out, *options.rosterFile, roster, result, folder);
    const bool whole =
        result.failedRows.empty() && result.keyWritten && !result.keyError && result.staleFolders.empty();
    return whole ? kExitSuccess : kExitRunFailed;
}

}  // namespace merivo::cli
