#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "merivo/batch/class_batch.h"
#include "merivo/roster.h"

namespace merivo::ui {

// A class batch on a thread of its own, told to the user-interface thread:
// the students done since the last look, at most every kReportMilliseconds,
// and the end. All signals come on the thread that made the job.
class BatchJob final : public QObject {
    Q_OBJECT

public:
    static constexpr int kReportMilliseconds = 100;

    BatchJob(Roster roster, std::filesystem::path outputFolder, batch::BatchSettings settings,
             QObject* parent = nullptr);
    // Cancels a batch that still runs and waits for it.
    ~BatchJob() override;

    void Start();
    // The batch stops at its next student; Finished follows.
    void Cancel();
    bool Running() const { return thread_.joinable(); }
    // Waits until the batch has ended, and reports what is left.
    void Wait();

signals:
    void StudentsDone(const std::vector<std::pair<std::size_t, batch::StudentAnswer>>& answers, std::size_t done,
                      std::size_t total);
    // The batch's end: its result, or the message of what stopped it as a
    // whole, or another run writing into the folder (nothing was written).
    void Finished(const batch::BatchResult& result);
    void Failed(const QString& message);
    void FolderBusy();

private:
    class Observer;
    void Report();

    Roster roster_;
    std::filesystem::path outputFolder_;
    batch::BatchSettings settings_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
    QTimer timer_;

    std::mutex mutex_;  // guards what follows
    std::vector<std::pair<std::size_t, batch::StudentAnswer>> pending_;
    std::size_t done_ = 0;
    std::optional<batch::BatchResult> result_;
    std::optional<QString> failure_;
    bool folderBusy_ = false;
};

}  // namespace merivo::ui
