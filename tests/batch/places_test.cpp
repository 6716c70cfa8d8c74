// Places: never more holders than places, and every thread that waits for a
// place gets one once it is given back, however the threads interleave.

#include "batch/places.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace merivo::batch {
namespace {

struct Crowd {
    int places;
    int threads;
    int turnsEach;
};

class PlacesTest : public testing::TestWithParam<Crowd> {};

TEST_P(PlacesTest, HoldsNoMoreThanItsPlacesAndLetsEveryoneThrough) {
    const Crowd crowd = GetParam();
    Places places(crowd.places);
    std::atomic<int> holding{0};
    std::atomic<int> mostHolding{0};
    std::atomic<int> turnsTaken{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(crowd.threads));
    for (int t = 0; t < crowd.threads; ++t) {
        threads.emplace_back([&] {
            for (int k = 0; k < crowd.turnsEach; ++k) {
                const Turn turn(places);
                const int now = holding.fetch_add(1) + 1;
                int most = mostHolding.load();
                while (now > most && !mostHolding.compare_exchange_weak(most, now)) {
                }
                std::this_thread::yield();
                holding.fetch_sub(1);
                turnsTaken.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(turnsTaken.load(), crowd.threads * crowd.turnsEach);
    EXPECT_LE(mostHolding.load(), crowd.places);
    EXPECT_EQ(holding.load(), 0);
}

// One place among many threads, as many places as threads, and the class
// batch's own shape: a few computing places among more threads.
INSTANTIATE_TEST_SUITE_P(Crowds, PlacesTest,
                         testing::Values(Crowd{1, 8, 2000}, Crowd{3, 27, 500}, Crowd{8, 8, 1000}, Crowd{2, 26, 500}));

}  // namespace
}  // namespace merivo::batch
