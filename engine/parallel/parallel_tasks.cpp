#include "merivo/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/fpu/floating_point_environment.h"
#include "merivo/usable_cpus.h"

namespace merivo {
namespace {

unsigned ThreadsFor(std::size_t count, unsigned threads) {
    const unsigned usable = threads == 0 ? UsableCpuCount() : threads;
    return static_cast<unsigned>(std::min<std::size_t>(usable, count));
}

// The threads beside the calling one, each working in the run's floating-point state and
// keeping the flags its work raised; joined however the work ends, after which
// those flags are raised on the calling thread.
class Helpers {
public:
    Helpers() = default;
    ~Helpers() {
        for (std::thread& thread : threads_) thread.join();
        RaiseFloatingPointFlags(flags_);
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    // Starts up to `count` threads running `work`; as many as the system grants.
    template <typename Work>
    void Start(unsigned count, Work work) {
        try {
            threads_.reserve(count);
            for (unsigned k = 0; k < count; ++k) {
                threads_.emplace_back([this, work] {
                    FloatingPointFlags raised;
                    {
                        const RunEnvironment environment;
                        work();
                        raised = RaisedFloatingPointFlags();
                    }
                    const std::lock_guard lock(mutex_);
                    flags_ |= raised;
                });
            }
        } catch (const std::exception&) {
            // No more threads (or memory for them): those started so far and
            // the calling thread do the work.
        }
    }

private:
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    FloatingPointFlags flags_;
};

// The first failure of any thread, and the word to stop.
class FirstFailure {
public:
    void Keep(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
        stop_ = true;
    }
    bool Stopping() const { return stop_.load(std::memory_order_relaxed); }
    void RethrowIfAny() {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::atomic<bool> stop_{false};
};

}  // namespace

void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    const unsigned threadCount = ThreadsFor(count, threads);
    if (threadCount <= 1) {
        for (std::size_t k = 0; k < count; ++k) task(k);
        return;
    }
    std::atomic<std::size_t> next{0};
    FirstFailure failure;
    const auto work = [&] {
        try {
            while (!failure.Stopping()) {
                const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= count) return;
                task(k);
            }
        } catch (...) {
            failure.Keep(std::current_exception());
        }
    };
    {
        Helpers helpers;
        helpers.Start(threadCount - 1, work);
        work();
    }
    failure.RethrowIfAny();
}

namespace {

// Which pieces are made, which are being made and which are taken. A piece
// that fails to be made ends the making at it: the pieces before it are
// still made and taken, those after it are not begun.
class OrderedMaking {
public:
    OrderedMaking(std::size_t count, std::size_t ahead) : ahead_(ahead), end_(count), madeUpTo_(ahead, 0) {}

    // A helper's loop: makes pieces while there are some to make.
    template <typename Make>
    void Help(Make& make) {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return stopping_ || nextMake_ >= end_ || CanMake(); });
            if (stopping_ || nextMake_ >= end_) return;
            MakeOne(lock, make);
        }
    }

    // The calling thread's loop: takes the pieces in order, making some while
    // the next is not ready.
    template <typename Make, typename Take>
    void TakeAll(Make& make, Take& take) {
        std::unique_lock lock(mutex_);
        while (nextTake_ < end_ && !stopping_) {
            const std::size_t place = nextTake_ % ahead_;
            if (madeUpTo_[place] == nextTake_ + 1) {
                lock.unlock();
                try {
                    take(place);
                } catch (...) {
                    lock.lock();
                    takeFailure_ = std::current_exception();
                    break;
                }
                lock.lock();
                ++nextTake_;
                changed_.notify_all();
            } else if (CanMake()) {
                MakeOne(lock, make);
            } else {
                takerWaiting_ = true;
                changed_.wait(lock);
                takerWaiting_ = false;
            }
        }
        stopping_ = true;
        changed_.notify_all();
    }

    // After every thread has stopped.
    void RethrowIfAny() {
        if (takeFailure_) std::rethrow_exception(takeFailure_);
        if (makeFailure_) std::rethrow_exception(makeFailure_);
    }

private:
    bool CanMake() const { return !stopping_ && nextMake_ < end_ && nextMake_ < nextTake_ + ahead_; }

    // Makes the next piece with the lock released.
    template <typename Make>
    void MakeOne(std::unique_lock<std::mutex>& lock, Make& make) {
        const std::size_t k = nextMake_++;
        lock.unlock();
        std::exception_ptr failure;
        try {
            make(k % ahead_, k);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            // The earliest failed piece is the one the caller hears of.
            if (k < end_) {
                end_ = k;
                makeFailure_ = failure;
            }
        } else {
            madeUpTo_[k % ahead_] = k + 1;
        }
        if (takerWaiting_ || failure) changed_.notify_all();
    }

    const std::size_t ahead_;
    std::size_t end_;  // the pieces to make and take: all, or those before the first failed one
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> madeUpTo_;  // of each place: 1 + the piece made there
    std::size_t nextMake_ = 0;
    std::size_t nextTake_ = 0;
    bool takerWaiting_ = false;
    bool stopping_ = false;
    std::exception_ptr makeFailure_;
    std::exception_ptr takeFailure_;
};

}  // namespace

void MakeInOrderInPlaces(std::size_t count, unsigned threads, std::size_t ahead,
                         const std::function<void(std::size_t place, std::size_t k)>& make,
                         const std::function<void(std::size_t place)>& take) {
    ahead = std::max<std::size_t>(ahead, 1);
    const unsigned threadCount = ThreadsFor(count, threads);
    // One thread: each piece made and taken in turn.
    if (threadCount <= 1) {
        for (std::size_t k = 0; k < count; ++k) {
            make(k % ahead, k);
            take(k % ahead);
        }
        return;
    }
    OrderedMaking making(count, ahead);
    {
        Helpers helpers;
        helpers.Start(threadCount - 1, [&] { making.Help(make); });
        making.TakeAll(make, take);
    }
    making.RethrowIfAny();
}

}  // namespace merivo
