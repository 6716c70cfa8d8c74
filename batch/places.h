#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace merivo::batch {

// A limited number of places that threads take and give back, waiting while
// none is free. Written with a mutex and a condition variable rather than
// std::counting_semaphore: with the semaphore, a class batch of the Windows
// program once hung under Wine with every student written and every thread
// asleep; GCC 12's standard library for MinGW-w64 has no futex and builds the
// semaphore on its fallback for atomic waits.
class Places {
public:
    explicit Places(std::ptrdiff_t count) : free_(count) {}
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    void Take() {
        std::unique_lock lock(mutex_);
        given_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }

    void Give() {
        {
            const std::lock_guard lock(mutex_);
            ++free_;
        }
        given_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable given_;
    std::ptrdiff_t free_;
};

// Bytes of memory that threads take and give back, waiting while what they
// ask for does not fit beside what others hold. A thread that asks while
// nothing is held gets its bytes whatever their number, so that one always
// goes on.
class ByteBudget {
public:
    explicit ByteBudget(std::uint64_t total) : total_(total) {}
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;

    void Take(std::uint64_t bytes) {
        std::unique_lock lock(mutex_);
        given_.wait(lock, [&] { return taken_ == 0 || (taken_ <= total_ && bytes <= total_ - taken_); });
        taken_ += bytes;
    }

    void Give(std::uint64_t bytes) {
        {
            const std::lock_guard lock(mutex_);
            taken_ -= bytes;
        }
        given_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable given_;
    const std::uint64_t total_;
    std::uint64_t taken_ = 0;
};

// Holds one of the places for as long as it lives.
class Turn {
public:
    explicit Turn(Places& places) : places_(places) { places_.Take(); }
    ~Turn() { places_.Give(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    Places& places_;
};

}  // namespace merivo::batch
