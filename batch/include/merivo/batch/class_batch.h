#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "merivo/arithmetic_backend.h"
#include "merivo/batch/answer_key.h"
#include "merivo/output/output_error.h"
#include "merivo/roster.h"
#include "merivo/task_fields.h"

namespace merivo::batch {

struct BatchSettings {
    // The class's settings, for the cells a row leaves empty; the names are not used.
    TaskFields classFields;
    std::string decimalSeparator = ".";
    // How many students compute at once, 0 for one per usable CPU; fewer
    // when their measurements would not fit into the memory the process may
    // take.
    unsigned jobs = 0;
    // The students' runs' arithmetic, the build's default unless given.
    std::optional<ArithmeticBackend> arithmetic;
};

// What a batch tells while it runs. The calls come from the batch's threads,
// one at a time, in the order the students finish.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // The row at `index` (in roster order) is done: its files are in place,
    // or its status says why it has none. `done` rows of `total` are done.
    virtual void StudentFinished(std::size_t index, const StudentAnswer& answer, std::size_t done,
                                 std::size_t total) = 0;
};

// A student's folder whose earlier lists could not be removed: they are
// stale, no answer key describes them.
struct StaleFolder {
    std::string folder;
    std::string reason;
};

struct BatchResult {
    std::vector<StudentAnswer> answers;  // one per roster row, in roster order
    std::size_t written = 0;             // students whose files are in place
    std::vector<int> failedRows;         // row numbers of the rows that are not ok, cancelled ones included
    bool cancelled = false;
    // The earlier batches' students' folders that this one removed, as it
    // leaves only its own students; those that hold other files as well lost
    // only their lists and stay (`keptFolders`).
    std::vector<std::string> removedFolders;
    std::vector<std::string> keptFolders;
    std::vector<StaleFolder> staleFolders;
    // Whether the answer key is written, and why not when it is not: the
    // batch was cancelled, or the key (or the last sync before it) failed.
    bool keyWritten = false;
    std::optional<std::string> keyError;
};

// Another run writes into the folder; the batch wrote nothing.
using FolderBusyError = output::FolderBusyError;

// Whether the folder holds a class's tasks from an earlier batch (an answer
// key, or the marker of a batch that did not finish), which a batch into it
// replaces: the question to ask before it starts.
bool HoldsEarlierTasks(const std::filesystem::path& outputFolder);

// Gives each student of the roster the data set the window gives for the
// same name and settings: each row's run is RunTask through a window-less
// view holding the row's fields, several rows at once. A row that is ok gets
// its folder in `outputFolder` (StudentFolderNames) holding studied.txt and
// settled.txt, byte for byte what the window's "Сохранить" writes for that
// run; a failed row gets no files (and loses those of an earlier batch).
//
// The folder is this batch's alone while it runs (output::FolderLock; a
// folder another run writes is refused with output::FolderBusyError). The
// answer key never disagrees with the lists: before any list is replaced the
// batch marks the folder as being rewritten (kRewriteMarkerName), removes the
// earlier answer key and the folders of earlier students who are not in this
// roster; answers.csv and answers.json are written last, when every row is
// done, and only then does the mark go. A batch that does not come to its end
// (cancelled, stopped, killed) leaves no key, and the mark stays. Each file is
// written whole before it takes the place of an earlier one.
//
// A set `cancel` stops the batch at the next student (or, in a long run, at
// the next batch of about a thousand measurements); the rows not done are
// marked kCancelledStatus. Throws output::OutputError when the output folder
// cannot be made, locked or marked; everything after that is in the result.
BatchResult RunClassBatch(const Roster& roster, const std::filesystem::path& outputFolder,
                          const BatchSettings& settings, BatchObserver* observer = nullptr,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace merivo::batch
