#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "merivo/batch/answer_key.h"
#include "merivo/roster.h"
#include "merivo/task_fields.h"

namespace merivo::batch {

struct BatchSettings {
    // The class's settings, for the cells a row leaves empty; the names are not used.
    TaskFields classFields;
    std::string decimalSeparator = ".";
    // How many students compute at once, 0 for one per usable CPU;
    // beside them, the lists of up to 24 computed ones are written.
    unsigned jobs = 0;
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

struct BatchResult {
    std::vector<StudentAnswer> answers;  // one per roster row, in roster order
    std::size_t written = 0;             // students whose files are in place
    std::vector<int> failedRows;         // row numbers of the rows that are not ok, cancelled ones included
    bool cancelled = false;
};

// Gives each student of the roster the data set the window gives for the
// same name and settings: each row's run is RunTask through a window-less
// view holding the row's fields, several rows at once. A row that is ok gets
// its folder in `outputFolder` (StudentFolderNames) holding studied.txt and
// settled.txt, byte for byte what the window's "Сохранить" writes for that
// run; a failed row gets no files. Each file is written whole before it takes
// the place of an earlier one. When every row is done, answers.csv and
// answers.json go beside the folders.
//
// A set `cancel` stops the batch at the next student (or, in a long run, at
// the next batch of about a thousand measurements); the rows not done are
// marked kCancelledStatus, and the answer key is written for what was done.
// Throws output::OutputError when the output folder cannot be created or the
// answer key cannot be written.
BatchResult RunClassBatch(const Roster& roster, const std::filesystem::path& outputFolder,
                          const BatchSettings& settings, BatchObserver* observer = nullptr,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace merivo::batch
