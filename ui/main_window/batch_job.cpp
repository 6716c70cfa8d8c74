#include "batch_job.h"

#include <exception>

namespace merivo::ui {

class BatchJob::Observer final : public batch::BatchObserver {
public:
    explicit Observer(BatchJob& job) : job_(job) {}

    void StudentFinished(std::size_t index, const batch::StudentAnswer& answer, std::size_t done,
                         std::size_t) override {
        const std::lock_guard lock(job_.mutex_);
        job_.pending_.emplace_back(index, answer);
        job_.done_ = done;
    }

private:
    BatchJob& job_;
};

BatchJob::BatchJob(Roster roster, std::filesystem::path outputFolder, batch::BatchSettings settings, QObject* parent)
    : QObject(parent),
      roster_(std::move(roster)),
      outputFolder_(std::move(outputFolder)),
      settings_(std::move(settings)) {
    timer_.setInterval(kReportMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &BatchJob::Report);
}

BatchJob::~BatchJob() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void BatchJob::Start() {
    thread_ = std::thread([this] {
        Observer observer(*this);
        try {
            batch::BatchResult result = batch::RunClassBatch(roster_, outputFolder_, settings_, &observer, &cancel_);
            const std::lock_guard lock(mutex_);
            result_ = std::move(result);
        } catch (const batch::FolderBusyError&) {
            const std::lock_guard lock(mutex_);
            folderBusy_ = true;
        } catch (const std::exception& error) {
            const std::lock_guard lock(mutex_);
            failure_ = QString::fromUtf8(error.what());
        }
        ended_ = true;
    });
    timer_.start();
}

void BatchJob::Cancel() { cancel_ = true; }

void BatchJob::Wait() {
    if (thread_.joinable()) thread_.join();
    Report();
}

void BatchJob::Report() {
    const bool ended = ended_;
    std::vector<std::pair<std::size_t, batch::StudentAnswer>> answers;
    std::size_t done = 0;
    {
        const std::lock_guard lock(mutex_);
        answers.swap(pending_);
        done = done_;
    }
    if (!answers.empty()) emit StudentsDone(answers, done, roster_.rows.size());
    if (!ended) return;
    timer_.stop();
    if (thread_.joinable()) thread_.join();
    std::optional<batch::BatchResult> result;
    std::optional<QString> failure;
    bool busy = false;
    {
        const std::lock_guard lock(mutex_);
        result.swap(result_);
        failure.swap(failure_);
        std::swap(busy, folderBusy_);
    }
    if (result) emit Finished(*result);
    else if (failure) emit Failed(*failure);
    else if (busy) emit FolderBusy();
}

}  // namespace merivo::ui
