#include "engine/pool/parallel_pool_fill.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/fpu/floating_point_environment.h"
#include "engine/series/checked_access.h"
#include "merivo/task_error.h"
#include "merivo/usable_cpus.h"

namespace merivo {
inline namespace MERIVO_BACKEND_NAMESPACE {
namespace {

// About a millisecond and a half of work: small enough to share a small pool
// among all threads, large enough that taking a block costs nothing.
constexpr std::int64_t kFillBlock = 4096;

class FillJob {
public:
    FillJob(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int32_t firstIndex,
            std::span<float> out)
        : phase_(phase),
          seed_(seed),
          nominal_(nominal),
          firstIndex_(firstIndex),
          out_(out),
          blockCount_((static_cast<std::int64_t>(out.size()) + kFillBlock - 1) / kFillBlock),
          done_(static_cast<std::size_t>(blockCount_), 0) {}

    std::int64_t BlockCount() const { return blockCount_; }

    // Takes the next block and computes it; false when none is left or the
    // fill is stopping.
    bool ComputeNextBlock() {
        if (stop_.load(std::memory_order_relaxed)) return false;
        const std::int64_t block = nextBlock_.fetch_add(1, std::memory_order_relaxed);
        if (block >= blockCount_) return false;
        const auto size = static_cast<std::int64_t>(out_.size());
        const std::span<float> range = CheckedRange(out_, block * kFillBlock, std::min(size, (block + 1) * kFillBlock));
        ComputeSamples(firstIndex_ + static_cast<std::int32_t>(block * kFillBlock), range, seed_, phase_, nominal_);
        {
            const std::lock_guard lock(mutex_);
            CheckedAt(std::span<std::uint8_t>(done_), block) = 1;
            ++doneCount_;
        }
        changed_.notify_all();
        return true;
    }

    void Work() {
        FloatingPointFlags raised;
        try {
            const RunEnvironment environment;
            while (ComputeNextBlock()) {
            }
            raised = RaisedFloatingPointFlags();
        } catch (...) {
            Fail(std::current_exception());
        }
        const std::lock_guard lock(mutex_);
        workerFlags_ |= raised;
    }

    void Fail(std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::move(failure);
        }
        stop_ = true;
        changed_.notify_all();
    }

    void Stop() { stop_ = true; }

    // Waits until a block more than `seen` is done, or a thread failed; gives
    // the number done, or -1 on a failure.
    std::int64_t WaitForMore(std::int64_t seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failure_ || doneCount_ != seen; });
        return failure_ ? -1 : doneCount_;
    }

    // The number of entries from the start that are stored.
    std::int64_t StoredPrefix() {
        const std::lock_guard lock(mutex_);
        while (prefixBlocks_ < blockCount_ && done_[static_cast<std::size_t>(prefixBlocks_)] != 0) ++prefixBlocks_;
        return std::min(static_cast<std::int64_t>(out_.size()), prefixBlocks_ * kFillBlock);
    }

    std::exception_ptr Failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

    FloatingPointFlags WorkerFlags() {
        const std::lock_guard lock(mutex_);
        return workerFlags_;
    }

private:
    const PhaseConstants phase_;
    const std::uint32_t seed_;
    const float nominal_;
    const std::int32_t firstIndex_;
    const std::span<float> out_;
    const std::int64_t blockCount_;
    std::atomic<std::int64_t> nextBlock_{0};
    std::atomic<bool> stop_{false};

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> done_;
    std::int64_t doneCount_ = 0;
    std::int64_t prefixBlocks_ = 0;
    FloatingPointFlags workerFlags_;
    std::exception_ptr failure_;
};

// The workers of one fill; they are stopped and joined however the fill ends.
class Workers {
public:
    explicit Workers(FillJob& job) : job_(job) {}
    ~Workers() {
        job_.Stop();
        for (auto& thread : threads_) thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Starts up to `count` workers; as many as the system grants.
    void Start(std::int64_t count) {
        try {
            threads_.reserve(static_cast<std::size_t>(count));
            for (std::int64_t k = 0; k < count; ++k) threads_.emplace_back([this] { job_.Work(); });
        } catch (const std::exception&) {
            // No more threads (or memory for them): the threads started so far
            // and the calling thread do all the blocks.
        }
    }

private:
    FillJob& job_;
    std::vector<std::thread> threads_;
};

// Restores the caller's flags when the fill ends and raises those of the fill
// on top of them. The flags are cleared and raised again rather than put back
// with fesetexceptflag, which in MinGW-w64's C library also clears the SSE
// unit's exception masks.
class FlagsKeeper {
public:
    explicit FlagsKeeper(FillJob& job) : job_(job), before_(RaisedFloatingPointFlags()) {}
    ~FlagsKeeper() {
        ClearFloatingPointFlags();
        FloatingPointFlags raised = before_;
        raised |= callerFlags_;
        raised |= job_.WorkerFlags();
        RaiseFloatingPointFlags(raised);
    }
    FlagsKeeper(const FlagsKeeper&) = delete;
    FlagsKeeper& operator=(const FlagsKeeper&) = delete;

    void KeepCallerFlags() { callerFlags_ = RaisedFloatingPointFlags(); }

private:
    FillJob& job_;
    const FloatingPointFlags before_;
    FloatingPointFlags callerFlags_;
};

void Fill(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int32_t firstIndex, std::span<float> out,
          unsigned threads, std::int32_t progressInterval, const ReportStoredPrefix* reportProgress) {
    if (static_cast<std::int64_t>(firstIndex) + static_cast<std::int64_t>(out.size()) >
            std::numeric_limits<std::int32_t>::max() ||
        firstIndex < 0) {
        throw TaskError("Пул значений с " + std::to_string(firstIndex) + " на " + std::to_string(out.size()) +
                        " значений не помещается в 32-битный индекс");
    }
    if (out.empty()) return;
    FillJob job(phase, seed, nominal, firstIndex, out);
    {
        // Destroyed in reverse order: the run's state goes, the workers are
        // joined (adding their flags), then the caller's flags come back.
        FlagsKeeper flags(job);
        Workers workers(job);
        const RunEnvironment environment;

        const unsigned threadCount = threads == 0 ? UsableCpuCount() : threads;
        workers.Start(std::min<std::int64_t>(threadCount, job.BlockCount()) - 1);

        std::int64_t nextReport = progressInterval;
        const auto report = [&] {
            if (reportProgress == nullptr || progressInterval <= 0) return;
            const std::int64_t stored = job.StoredPrefix();
            for (; nextReport <= stored; nextReport += progressInterval) {
                (*reportProgress)(static_cast<std::int32_t>(nextReport));
            }
        };
        // The calling thread takes blocks too, and reports between them.
        while (job.ComputeNextBlock()) report();
        for (std::int64_t seen = 0; seen != job.BlockCount();) {
            seen = job.WaitForMore(seen);
            if (seen < 0) break;
            report();
        }
        flags.KeepCallerFlags();
    }
    if (const std::exception_ptr failure = job.Failure()) std::rethrow_exception(failure);
}

}  // namespace

void FillSampleRange(const PhaseConstants& phase, std::uint32_t seed, float nominal, std::int32_t firstIndex,
                     std::span<float> out, unsigned threads) {
    Fill(phase, seed, nominal, firstIndex, out, threads, 0, nullptr);
}

void FillSamplePoolParallel(ControlOperationNumber controlOperation, std::uint32_t seed, float nominal,
                            std::span<float> pool, std::int32_t progressInterval,
                            const ReportStoredPrefix& reportProgress, unsigned threads) {
    const PhaseConstants phase = PhaseConstantsFor(controlOperation);
    Fill(phase, seed, nominal, 0, pool, threads, progressInterval, reportProgress ? &reportProgress : nullptr);
}

}  // namespace MERIVO_BACKEND_NAMESPACE
}  // namespace merivo
