#include "merivo/batch/class_batch.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "merivo/batch/headless_task_view.h"
#include "merivo/batch/saved_list.h"
#include "merivo/output/atomic_files.h"
#include "merivo/task.h"
#include "merivo/task_error.h"
#include "merivo/usable_cpus.h"
#include "merivo/utf8_path.h"
#include "places.h"

namespace merivo::batch {
namespace {

// A student's run is small and runs on its own thread: the samples it reads
// are computed on that thread as it reads them, the same numbers as the
// window's pool, bit for bit. The cosines of the pool indexes, the same for
// every student, are computed once for the class.
RunOptions StudentRun(SharedSampleFactors* sharedFactors) {
    return {
        .pool = PoolStrategy::OnDemand, .shaping = ShapingStrategy::Fast, .threads = 1, .sharedFactors = sharedFactors};
}

const std::vector<std::string> kAnswerKeyFiles = {"answers.csv", "answers.json"};

// The output keeps the temporary files of a whole process in a table of 64;
// each student's lists take two of them while they are written. However many
// students run at once, this many write at once.
constexpr unsigned kStudentsWritingAtOnce = 24;

// The row's inputs as the roster and the class give them, before any is read.
StudentAnswer AnswerFromRow(const RosterRow& row, const TaskFields& classFields) {
    StudentAnswer answer;
    answer.rowNumber = row.rowNumber;
    answer.surname = row.surname;
    answer.firstName = row.firstName;
    answer.patronymic = row.patronymic;
    answer.nominal = row.nominal.value_or(classFields.nominal);
    answer.limitsKnown = classFields.limitsKnown;
    answer.upperPercent = row.upperPercent.value_or(classFields.upperPercent);
    answer.lowerPercent = row.lowerPercent.value_or(classFields.lowerPercent);
    answer.defectPercent = row.defectPercent.value_or(classFields.defectPercent);
    answer.count = row.count.value_or(classFields.count);
    answer.operation = row.operation.value_or(std::to_string(classFields.controlOperation.Number()));
    answer.otherCells = row.otherCells;
    return answer;
}

// The inputs exactly as the run reads them.
void TakeInputs(StudentAnswer& answer, const TaskFields& fields) {
    answer.nominal = fields.nominal;
    answer.upperPercent = fields.upperPercent;
    answer.lowerPercent = fields.lowerPercent;
    answer.defectPercent = fields.defectPercent;
    answer.count = fields.count;
    answer.operation = std::to_string(fields.controlOperation.Number());
}

void TakeFigures(StudentAnswer& answer, const RunRecord& record) {
    answer.seed = record.seed;
    answer.upperLimit = record.upperLimitText;
    answer.lowerLimit = record.lowerLimitText;
    answer.defectCount = record.defectsText;
    answer.mean = record.meanText;
    answer.variance = record.varianceText;
}

void WriteAnswerKey(const std::filesystem::path& outputFolder, const AnswerKey& key) {
    for (const std::string& name : kAnswerKeyFiles) output::RemoveLeftoverTemporaryFiles(outputFolder / name);
    output::AtomicFileGroup files;
    files.Add(outputFolder / kAnswerKeyFiles[0]).Write(AnswersCsv(key));
    files.Add(outputFolder / kAnswerKeyFiles[1]).Write(AnswersJson(key));
    files.Commit();
}

class BatchRun {
public:
    BatchRun(const Roster& roster, const std::filesystem::path& outputFolder, const BatchSettings& settings,
             BatchObserver* observer, const std::atomic<bool>* cancel)
        : roster_(roster),
          outputFolder_(outputFolder),
          settings_(settings),
          observer_(observer),
          cancel_(cancel),
          folders_(StudentFolderNames(roster.rows, kAnswerKeyFiles)),
          answers_(roster.rows.size()),
          finished_(roster.rows.size(), false),
          computing_(ComputingAtOnce()) {}

    BatchResult Run() {
        output::CreateFolders(outputFolder_);
        RunOnThreads(ThreadCount());
        return Result();
    }

private:
    std::ptrdiff_t ComputingAtOnce() const { return settings_.jobs != 0 ? settings_.jobs : UsableCpuCount(); }

    // Each file waits for the disk to hold it before it takes its place: while
    // some students wait so, others compute. A thread computes only with one
    // of the places for computing, so no more students than that compute at
    // once, whatever the number of threads.
    unsigned ThreadCount() const {
        const std::size_t wanted = static_cast<std::size_t>(ComputingAtOnce()) + kStudentsWritingAtOnce;
        return static_cast<unsigned>(std::min(wanted, roster_.rows.size()));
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
            ComputedStudent student;
            {
                // The row is taken with the place, so that the students start
                // in roster order however many threads wait for a place, and
                // none starts after a cancel.
                const Turn turn(computing_);
                if (CancelRequested()) return;
                index = next_.fetch_add(1);
                if (index >= roster_.rows.size()) return;
                student = ComputeStudent(index);
            }
            if (student.lists) WriteStudent(index, student);
            Finish(index, std::move(student.answer));
        }
    }

    ComputedStudent ComputeStudent(std::size_t index) {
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

    void WriteStudent(std::size_t index, ComputedStudent& student) {
        try {
            const Turn turn(writing_);
            WriteSavedLists(outputFolder_ / PathFromUtf8(folders_[index]), *student.lists);
            student.answer.folder = folders_[index];
            student.answer.status = kStatusOk;
        } catch (const std::exception& error) {
            student.answer.status = error.what();
        }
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

    BatchResult Result() {
        BatchResult result;
        result.cancelled = CancelRequested();
        for (std::size_t index = 0; index < answers_.size(); ++index) {
            if (!finished_[index]) {
                answers_[index] = AnswerFromRow(roster_.rows[index], settings_.classFields);
                answers_[index].status = std::string(kCancelledStatus);
            }
            if (answers_[index].Ok()) ++result.written;
            else result.failedRows.push_back(answers_[index].rowNumber);
        }
        AnswerKey key{roster_.otherColumns, std::move(answers_), settings_.decimalSeparator};
        WriteAnswerKey(outputFolder_, key);
        result.answers = std::move(key.answers);
        return result;
    }

    const Roster& roster_;
    const std::filesystem::path outputFolder_;
    const BatchSettings& settings_;
    BatchObserver* observer_;
    const std::atomic<bool>* cancel_;
    const std::vector<std::string> folders_;
    std::vector<StudentAnswer> answers_;
    std::vector<bool> finished_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::size_t done_ = 0;
    const std::unique_ptr<SharedSampleFactors, void (*)(SharedSampleFactors*)> sharedFactors_ =
        MakeSharedSampleFactors();
    const RunOptions studentRun_ = StudentRun(sharedFactors_.get());
    Places computing_;
    Places writing_{kStudentsWritingAtOnce};
};

}  // namespace

BatchResult RunClassBatch(const Roster& roster, const std::filesystem::path& outputFolder,
                          const BatchSettings& settings, BatchObserver* observer, const std::atomic<bool>* cancel) {
    return BatchRun(roster, outputFolder, settings, observer, cancel).Run();
}

}  // namespace merivo::batch
