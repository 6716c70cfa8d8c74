// Samples computed as they are read against the pool filled in one go.

#include "engine/pool/on_demand_pool.h"

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "merivo/task_error.h"
#include "pool/serial_pool.h"
#include "same_bits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;
using testing_support::SameBits;
using testing_support::SerialPool;

TEST(OnDemandSamplePool, ReadsAsThePoolInOrderAndOutOfOrder) {
    RunEnvironment fpu;
    constexpr std::int32_t kLength = 400000;
    const std::vector<float> pool = SerialPool(4, 3735928559u, 100.0f, kLength);
    for (const unsigned threads : {1u, 0u}) {
        OnDemandSamplePool onDemand(OperationNumbered(4), 3735928559u, 100.0f, kLength, threads);
        EXPECT_EQ(onDemand.Length(), kLength);
        // Far enough ahead for the samples to be computed on several threads.
        onDemand.ReadUpTo(kLength);
        std::vector<float> read(kLength);
        for (std::int32_t i = 0; i < kLength; ++i) read[static_cast<std::size_t>(i)] = onDemand.At(i);
        EXPECT_TRUE(SameBits(read, pool)) << threads;
    }

    std::mt19937 rng(1);
    OnDemandSamplePool jumping(OperationNumbered(4), 3735928559u, 100.0f, kLength);
    for (int k = 0; k < 300; ++k) {
        const auto i = static_cast<std::int32_t>(rng() % kLength);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(jumping.At(i)), std::bit_cast<std::uint32_t>(pool[i])) << i;
    }
    // Reads in order after the jumps.
    for (std::int32_t i = 5000; i < 20000; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(jumping.At(i)), std::bit_cast<std::uint32_t>(pool[i])) << i;
    }
}

TEST(OnDemandSamplePool, ComputesWhatTheReaderSaidAndSmallPiecesBeyond) {
    RunEnvironment fpu;
    OnDemandSamplePool unsaid(OperationNumbered(1), 42u, 5.0f, 2147483000);
    for (std::int64_t i = 1; i <= 100; ++i) unsaid.At(i);
    EXPECT_EQ(unsaid.ComputedCount(), SampleStream::kSmallestPiece);

    OnDemandSamplePool said(OperationNumbered(1), 42u, 5.0f, 2147483000);
    said.ReadUpTo(300001);  // before the first read, as a selection says it
    for (std::int64_t i = 1; i <= 300000; ++i) said.At(i);
    EXPECT_EQ(said.ComputedCount(), 300000);
    said.At(300001);
    EXPECT_EQ(said.ComputedCount(), 300000 + SampleStream::kSmallestPiece);
}

TEST(OnDemandSamplePool, AnIndexOutsideThePoolIsARunFailure) {
    RunEnvironment fpu;
    OnDemandSamplePool pool(OperationNumbered(2), 42u, 5.0f, 50000);
    EXPECT_THROW(pool.At(50000), TaskError);
    EXPECT_THROW(pool.At(-1), TaskError);
    EXPECT_NO_THROW(pool.At(49999));
}

}  // namespace
}  // namespace merivo
