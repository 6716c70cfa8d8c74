// Work shared among threads: every task once, pieces taken in their order,
// bounded pieces ahead, the floating-point state and the failures.

#include "merivo/parallel_tasks.h"

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#include "engine/fpu/soft_fault_flags.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif

namespace merivo {
namespace {

TEST(RunTasks, RunsEveryTaskOnceWhateverTheThreads) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
        for (const unsigned threads : {1u, 2u, 8u, 0u}) {
            std::vector<std::atomic<int>> runs(count);
            RunTasks(count, threads, [&](std::size_t k) { runs[k].fetch_add(1); });
            for (std::size_t k = 0; k < count; ++k) {
                ASSERT_EQ(runs[k].load(), 1) << "task " << k << " of " << count << ", threads " << threads;
            }
        }
    }
}

TEST(RunTasks, UsesSeveralThreadsAndTheCallersAmongThem) {
    std::mutex mutex;
    std::set<std::thread::id> seen;
    RunTasks(64, 4, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_GT(seen.size(), 1u);
    EXPECT_LE(seen.size(), 4u);
    EXPECT_EQ(seen.count(std::this_thread::get_id()), 1u);
}

// The flags of both arithmetics: the processor's (the x87 unit's) and the
// portable arithmetic's.
TEST(RunTasks, TheOtherThreadsWorkInTheRunsStateAndTheirFlagsReachTheCaller) {
    RunEnvironment fpu;
    std::mutex mutex;
    std::vector<std::uint16_t> words;
    std::atomic<bool> raisedElsewhere{false};
    const std::thread::id caller = std::this_thread::get_id();
    RunTasks(32, 4, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
#if MERIVO_HAS_X87
        const std::uint16_t word = ReadX87ControlWord();
#else
        const std::uint16_t word = 0;
#endif
        if (std::this_thread::get_id() != caller && !raisedElsewhere.exchange(true)) {
            std::feraiseexcept(FE_OVERFLOW);
            RaiseSoftFaults(kSoftDivisionByZero);
        }
        const std::lock_guard lock(mutex);
        words.push_back(word);
    });
    ASSERT_TRUE(raisedElsewhere.load()) << "no task ran on another thread";
#if MERIVO_HAS_X87
    for (const std::uint16_t word : words) EXPECT_EQ(word, kX87RunControlWord);
#endif
    EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
    EXPECT_EQ(RaisedSoftFaults(), kSoftDivisionByZero);
    EXPECT_THROW(ThrowOnFloatingPointFault(), std::exception);
}

TEST(RunTasks, TheFirstFailureIsRethrownAndStopsTheTasksNotBegun) {
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<int> begun{0};
        try {
            RunTasks(100000, threads, [&](std::size_t k) {
                begun.fetch_add(1);
                if (k == 10) throw std::runtime_error("task 10");
            });
            ADD_FAILURE() << "no failure came through";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "task 10");
        }
        EXPECT_LT(begun.load(), 100000) << threads;
    }
}

// Pieces made with random delays, so that they are done out of order.
TEST(MakeInOrder, TakesEveryPieceInItsOrderWithNoMoreThanTheBoundAhead) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        for (const std::size_t ahead : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            std::atomic<int> madeNotTaken{0};
            std::atomic<int> mostAhead{0};
            std::vector<std::size_t> taken;
            MakeInOrder<std::string>(
                200, threads, ahead,
                [&](std::size_t k, std::string& piece) {
                    thread_local std::mt19937 random(static_cast<unsigned>(k));
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
                    piece = std::to_string(k);
                    const int now = madeNotTaken.fetch_add(1) + 1;
                    int most = mostAhead.load();
                    while (now > most && !mostAhead.compare_exchange_weak(most, now)) {
                    }
                },
                [&](const std::string& piece) {
                    madeNotTaken.fetch_sub(1);
                    taken.push_back(std::stoul(piece));
                });
            ASSERT_EQ(taken.size(), 200u);
            for (std::size_t k = 0; k < taken.size(); ++k) ASSERT_EQ(taken[k], k) << threads << " threads";
            EXPECT_LE(mostAhead.load(), static_cast<int>(ahead)) << threads << " threads, " << ahead << " ahead";
        }
    }
}

TEST(MakeInOrder, AFailureInMakingOrTakingIsRethrownAndTheTakingStops) {
    for (const unsigned threads : {1u, 4u}) {
        std::vector<int> taken;
        EXPECT_THROW(MakeInOrder<int>(
                         1000, threads, 8,
                         [](std::size_t k, int& piece) {
                             if (k == 30) throw std::runtime_error("piece 30");
                             piece = static_cast<int>(k);
                         },
                         [&](int piece) { taken.push_back(piece); }),
                     std::runtime_error);
        EXPECT_EQ(taken.size(), 30u) << "pieces taken past the failed one, threads " << threads;

        std::atomic<int> made{0};
        EXPECT_THROW(MakeInOrder<int>(
                         1000, threads, 8, [&](std::size_t, int&) { made.fetch_add(1); },
                         [](int) { throw std::runtime_error("the stream is gone"); }),
                     std::runtime_error);
        EXPECT_LE(made.load(), 1 + 8 + static_cast<int>(threads)) << threads;
    }
}

}  // namespace
}  // namespace merivo
