#include "merivo/batch/class_batch.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <variant>

#include "class_folder.h"
#include "commit_rounds.h"
#include "merivo/batch/headless_task_view.h"
#include "merivo/batch/saved_list.h"
#include "merivo/number_text.h"
#include "merivo/output/atomic_files.h"
#include "merivo/output/folder_lock.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/usable_cpus.h"
#include "merivo/utf8_path.h"
#include "places.h"
#include "usable_memory.h"

namespace merivo::batch {
namespace {

// A student's run is small and runs on its own thread: the samples it reads
// are computed on that thread as it reads them, the same numbers as the
// window's pool, bit for bit. The cosines of the pool indexes, the same for
// every student, are computed once for the class.
RunOptions StudentRun(SharedSampleFactors* sharedFactors, std::optional<ArithmeticBackend> arithmetic) {
    return {.pool = PoolStrategy::OnDemand,
            .shaping = ShapingStrategy::Fast,
            .threads = 1,
            .sharedFactors = sharedFactors,
            .arithmetic = arithmetic};
}

// The names a student's folder never takes.
std::vector<std::string> ClassFolderFiles() {
    std::vector<std::string> names = AnswerKeyFileNames();
    names.emplace_back(kRewriteMarkerName);
    return names;
}

// What a student's run takes at most, measured: about 80 bytes a measurement
// at its peak (the settled and studied series, their texts, the chart's
// copy), with room for the growth of its lists and the program around it.
constexpr std::uint64_t kBytesPerMeasurement = 100;
constexpr std::uint64_t kBytesPerStudent = std::uint64_t{8} << 20;

std::uint64_t StudentBytes(const TaskFields& fields) {
    const auto count = TryReadWholeNumber(fields.count);
    const std::uint64_t measurements = count && *count > 0 ? static_cast<std::uint64_t>(*count) : 0;
    return kBytesPerStudent + measurements * kBytesPerMeasurement;
}

// The students' memory may take two thirds of what the process may still
// take: the rest is for the threads' stacks and the allocator's own.
std::uint64_t StudentsMemory() {
    const std::uint64_t usable = UsableMemoryBytes();
    return usable / 3 * 2;
}

// The row's inputs as the roster and the class give them, before any is read.
StudentAnswer AnswerFromRow(const RosterRow& row, const TaskFields& classFields) {
    StudentAnswer answer;
    answer.rowNumber = row.rowNumber;
    answer.limitsKnown = classFields.limitsKnown;
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading == InputReading::LimitsKnown) continue;
        if (RequiredInRoster(input)) {
            answer.Input(input.input) = row.Name(input.input);
        } else {
            const auto cell = InRoster(input) ? row.Cell(input.input) : std::nullopt;
            answer.Input(input.input) = cell.value_or(classFields.InputText(input.input));
        }
    }
    answer.otherCells = row.otherCells;
    return answer;
}

// The settings exactly as the run reads them; the names stay the row's.
void TakeInputs(StudentAnswer& answer, const TaskFields& fields) {
    for (const TaskInputDefinition& input : kTaskInputs) {
        if (input.reading == InputReading::Name) continue;
        if (input.reading == InputReading::LimitsKnown) answer.limitsKnown = fields.limitsKnown;
        else answer.Input(input.input) = fields.InputText(input.input);
    }
}

void TakeFigures(StudentAnswer& answer, const RunRecord& record) {
    answer.seed = record.seed;
    answer.upperLimit = record.upperLimitText;
    answer.lowerLimit = record.lowerLimitText;
    answer.defectCount = record.defectsText;
    answer.mean = record.meanText;
    answer.variance = record.varianceText;
}

// The answer key's files, written and finished, not yet durable nor in place.
std::unique_ptr<output::AtomicFileGroup> AnswerKeyFiles(const output::Folder& folder, const AnswerKey& key) {
    std::vector<std::string> names;
    names.reserve(kAnswerKeyFiles.size());
    for (const AnswerKeyFile& file : kAnswerKeyFiles) names.emplace_back(file.name);
    output::RemoveLeftoverTemporaryFiles(folder, names);
    auto files = std::make_unique<output::AtomicFileGroup>();
    for (const AnswerKeyFile& file : kAnswerKeyFiles)
        files->Add(folder, std::string(file.name)).Write(file.contents(key));
    files->FinishUnsynced();
    return files;
}

// Holds a student's bytes of the memory for as long as it lives.
class MemoryHold {
public:
    MemoryHold(ByteBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) { budget_.Take(bytes_); }
    ~MemoryHold() { budget_.Give(bytes_); }
    MemoryHold(const MemoryHold&) = delete;
    MemoryHold& operator=(const MemoryHold&) = delete;

private:
    ByteBudget& budget_;
    std::uint64_t bytes_;
};

class BatchRun {
public:
    BatchRun(const Roster& roster, const std::filesystem::path& outputFolder, const BatchSettings& settings,
             BatchObserver* observer, const std::atomic<bool>* cancel)
        : roster_(roster),
          outputFolder_(outputFolder),
          settings_(settings),
          observer_(observer),
          cancel_(cancel),
          folders_(StudentFolderNames(roster.rows, ClassFolderFiles())),
          answers_(roster.rows.size()),
          finished_(roster.rows.size(), false),
          computing_(ComputingAtOnce()),
          memory_(StudentsMemory()) {}

    BatchResult Run() {
        const output::Folder folder = output::Folder::OpenOrCreate(outputFolder_);
        const output::FolderLock lock(folder);
        folder_ = &folder;
        PrepareRewrite();
        CommitRounds rounds;
        rounds_ = &rounds;
        RunOnThreads(ThreadCount());
        rounds.Close();
        return Result(rounds.FileSystems());
    }

private:
    std::ptrdiff_t ComputingAtOnce() const { return settings_.jobs != 0 ? settings_.jobs : UsableCpuCount(); }

    unsigned ThreadCount() const {
        return static_cast<unsigned>(std::min(static_cast<std::size_t>(ComputingAtOnce()), roster_.rows.size()));
    }

    // Marks the folder as being rewritten, naming every folder whose lists
    // no key will describe until this batch has written its own, then
    // removes the earlier key and the earlier students who are not in this
    // roster.
    void PrepareRewrite() {
        const std::vector<std::string> earlier = EarlierStudentFolders(*folder_);
        std::set<std::string> named(earlier.begin(), earlier.end());
        named.insert(folders_.begin(), folders_.end());
        MarkForRewrite(*folder_, {named.begin(), named.end()});
        std::set<std::string> mine;
        for (const std::string& folder : folders_) mine.insert(FolderNameKey(folder));
        for (const std::string& folder : earlier) {
            if (mine.count(FolderNameKey(folder)) > 0) continue;
            try {
                switch (RemoveStudentLists(*folder_, folder)) {
                    case ListsRemoval::FolderRemoved: removed_.push_back(folder); break;
                    case ListsRemoval::OtherFilesKept: kept_.push_back(folder); break;
                    case ListsRemoval::NothingThere: break;
                }
            } catch (const std::exception& error) {
                stale_.push_back({folder, error.what()});
            }
        }
    }

    // The calling thread is one of them.
    void RunOnThreads(unsigned count) {
        std::vector<std::thread> threads;
        try {
            for (unsigned k = 1; k < count; ++k) threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No more threads: those started so far and this one do all the rows.
        }
        Work();
        for (std::thread& thread : threads) thread.join();
    }

    bool CancelRequested() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    // A student's run done, its lists not yet written: `lists` holds them
    // when there are lists to write.
    struct ComputedStudent {
        StudentAnswer answer;
        std::optional<RunRecord> lists;
    };

    void Work() {
        while (true) {
            std::size_t index = 0;
            std::optional<MemoryHold> memory;
            ComputedStudent student;
            {
                // The row is taken with the place, so that the students start
                // in roster order however many threads wait for a place, and
                // none starts after a cancel.
                const Turn turn(computing_);
                if (CancelRequested()) return;
                index = next_.fetch_add(1);
                if (index >= roster_.rows.size()) return;
                student = ComputeStudent(index, memory);
            }
            if (student.lists) WriteStudent(index, student);
            else if (student.answer.Cancelled()) Finish(index, std::move(student.answer));
            else FailStudent(index, std::move(student.answer));
        }
    }

    ComputedStudent ComputeStudent(std::size_t index, std::optional<MemoryHold>& memory) {
        const RosterRow& row = roster_.rows[index];
        ComputedStudent student{AnswerFromRow(row, settings_.classFields), std::nullopt};
        StudentAnswer& answer = student.answer;
        try {
            auto fields = StudentFields(row, settings_.classFields);
            if (const auto* message = std::get_if<std::string>(&fields)) {
                answer.status = *message;
                return student;
            }
            TakeInputs(answer, std::get<TaskFields>(fields));
            memory.emplace(memory_, StudentBytes(std::get<TaskFields>(fields)));
            HeadlessTaskView view(std::move(std::get<TaskFields>(fields)), settings_.decimalSeparator, cancel_);
            std::optional<std::string> failure;
            try {
                RunTask(view, studentRun_);
            } catch (const TaskError& error) {
                failure = error.what();
            }
            TakeFigures(answer, view.Record());
            if (view.Record().inputError) failure = view.Record().inputError;
            if (failure) {
                answer.status = *failure;
                return student;
            }
            student.lists = view.TakeRecord();
        } catch (const RunCancelled&) {
            answer.status = std::string(kCancelledStatus);
        } catch (const std::exception& error) {
            answer.status = error.what();
        }
        return student;
    }

    // Writes the student's files, not yet in place, and hands them to the
    // commit rounds; the student is finished when they are in place.
    void WriteStudent(std::size_t index, ComputedStudent& student) {
        StudentAnswer answer = std::move(student.answer);
        // No temporary file is made once the batch is asked to stop.
        if (CancelRequested()) {
            answer.status = std::string(kCancelledStatus);
            Finish(index, std::move(answer));
            return;
        }
        std::unique_ptr<output::AtomicFileGroup> files;
        try {
            const output::Folder studentFolder = folder_->Child(folders_[index]);
            files = WriteSavedListFiles(studentFolder, *student.lists);
            files->FinishUnsynced();
        } catch (const std::exception& error) {
            files.reset();
            answer.status = error.what();
            FailStudent(index, std::move(answer));
            return;
        }
        student.lists.reset();
        answer.folder = folders_[index];
        answer.status = kStatusOk;
        rounds_->Add(std::move(files), [this, index, answer](const std::optional<std::string>& failure) mutable {
            if (!failure) {
                Finish(index, std::move(answer));
                return;
            }
            answer.folder.clear();
            answer.status = *failure;
            FailStudent(index, std::move(answer));
        });
    }

    // A failed row keeps no lists: those an earlier batch gave its folder
    // go, and so does a folder left empty (one this batch made, say). Lists
    // that cannot be removed are named as stale.
    void FailStudent(std::size_t index, StudentAnswer answer) {
        const std::string& folder = folders_[index];
        try {
            if (folder_->Entry(folder) == output::FolderEntry::Folder) RemoveStudentLists(*folder_, folder);
        } catch (const std::exception& error) {
            const std::lock_guard lock(mutex_);
            stale_.push_back({folder, error.what()});
        }
        Finish(index, std::move(answer));
    }

    void Finish(std::size_t index, StudentAnswer answer) {
        const std::lock_guard lock(mutex_);
        answers_[index] = std::move(answer);
        finished_[index] = true;
        ++done_;
        if (!observer_) return;
        try {
            observer_->StudentFinished(index, answers_[index], done_, answers_.size());
        } catch (...) {
            // What the observer shows is not the batch's output; the batch goes on.
        }
    }

    // `written` holds a folder of each file system the lists went to: the
    // last renames become durable with the key's bytes, in one sync.
    BatchResult Result(std::vector<const output::Folder*> written) {
        BatchResult result;
        for (std::size_t index = 0; index < answers_.size(); ++index) {
            if (!finished_[index]) {
                answers_[index] = AnswerFromRow(roster_.rows[index], settings_.classFields);
                answers_[index].status = std::string(kCancelledStatus);
            }
            if (answers_[index].Cancelled()) result.cancelled = true;
            if (answers_[index].Ok()) ++result.written;
            else result.failedRows.push_back(answers_[index].rowNumber);
        }
        result.removedFolders = std::move(removed_);
        result.keptFolders = std::move(kept_);
        result.staleFolders = std::move(stale_);
        AnswerKey key{roster_.otherColumns, std::move(answers_), settings_.decimalSeparator};
        written.push_back(folder_);
        try {
            if (result.cancelled) output::SyncFileSystems(written);
            else WriteKeyAndUnmark(key, written, result);
        } catch (const std::exception& error) {
            result.keyError = error.what();
        }
        result.answers = std::move(key.answers);
        return result;
    }

    // The key's bytes and the lists' last renames made durable together, then
    // the key put in place, then the mark goes.
    void WriteKeyAndUnmark(const AnswerKey& key, const std::vector<const output::Folder*>& written,
                           BatchResult& result) {
        const auto files = AnswerKeyFiles(*folder_, key);
        output::SyncFileSystems(written);
        files->PutInPlace();
        output::SyncFileSystems({folder_});
        result.keyWritten = true;
        RemoveRewriteMarker(*folder_);
    }

    const Roster& roster_;
    const std::filesystem::path outputFolder_;
    const BatchSettings& settings_;
    BatchObserver* observer_;
    const std::atomic<bool>* cancel_;
    const std::vector<std::string> folders_;
    const output::Folder* folder_ = nullptr;
    CommitRounds* rounds_ = nullptr;
    std::vector<StudentAnswer> answers_;
    std::vector<bool> finished_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;  // guards the answers and what follows
    std::size_t done_ = 0;
    const std::unique_ptr<SharedSampleFactors, void (*)(SharedSampleFactors*)> sharedFactors_ =
        MakeSharedSampleFactors();
    const RunOptions studentRun_ = StudentRun(sharedFactors_.get(), settings_.arithmetic);
    std::vector<std::string> removed_;
    std::vector<std::string> kept_;
    std::vector<StaleFolder> stale_;
    Places computing_;
    ByteBudget memory_;
};

}  // namespace

bool HoldsEarlierTasks(const std::filesystem::path& outputFolder) {
    std::error_code error;
    for (const std::string& name : ClassFolderFiles()) {
        if (std::filesystem::is_regular_file(outputFolder / name, error)) return true;
    }
    return false;
}

BatchResult RunClassBatch(const Roster& roster, const std::filesystem::path& outputFolder,
                          const BatchSettings& settings, BatchObserver* observer, const std::atomic<bool>* cancel) {
    return BatchRun(roster, outputFolder, settings, observer, cancel).Run();
}

}  // namespace merivo::batch
