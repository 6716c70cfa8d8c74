// Samples computed ahead of one reader on helper threads, against the pool
// filled sample after sample.

#include "engine/pool/sample_stream.h"

#include <cfenv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/has_x87.h"
#if MERIVO_HAS_X87
#include "engine/fpu/x87.h"
#endif
#include "merivo/task_error.h"
#include "pool/serial_pool.h"
#include "same_bits.h"
#include "support/control_operations.h"

namespace merivo {
namespace {

using testing_support::OperationNumbered;
using testing_support::OverflowingRun;
using testing_support::RunOverflowingOnce;
using testing_support::SameBits;
using testing_support::SerialPool;

// Every piece from the first index to the end, checked to follow each other.
std::vector<float> ReadToTheEnd(SampleStream& stream, std::int64_t first, std::int64_t length) {
    std::vector<float> read;
    for (std::int64_t expected = first;;) {
        const SampleStream::Piece piece = stream.Next();
        // An empty piece marks the end. Its first index must equal length, which is therefore the
        // index after the last sample and not the number of samples read.
        if (piece.samples.empty()) {
            EXPECT_EQ(piece.first, length);
            return read;
        }
        // A gap, an overlap or a swapped pair of pieces shows up here, before the samples
        // themselves are compared.
        EXPECT_EQ(piece.first, expected);
        EXPECT_LE(piece.samples.size(), static_cast<std::size_t>(SampleStream::kPieceSize));
        read.insert(read.end(), piece.samples.begin(), piece.samples.end());
        expected += static_cast<std::int64_t>(piece.samples.size());
    }
}

TEST(SampleStream, GivesEveryIndexInOrderBitForBitWhateverTheWordAndThreads) {
    RunEnvironment fpu;
    constexpr std::int64_t kLength = 300001;
    const std::vector<float> serial = SerialPool(3, 0x9E3779B9u, 100.0f, kLength);
    // The streams below start at index 1, so the sample at index 0 is dropped from the reference.
    const std::vector<float> fromOne(serial.begin() + 1, serial.end());
    // The word: the whole pool ahead, part of it, nothing (small pieces only).
    for (const std::int64_t word : {kLength, std::int64_t{123457}, std::int64_t{0}}) {
        for (const unsigned threads : {1u, 2u, 5u}) {
            SampleStream stream(PhaseConstantsFor(OperationNumbered(3)), 0x9E3779B9u, 100.0f, 1, kLength, threads);
            stream.ReadUpTo(word);
            EXPECT_TRUE(SameBits(ReadToTheEnd(stream, 1, kLength), fromOne))
                << "word " << word << ", threads " << threads;
            // Indexes 1 to 300000 make 300000 samples. A higher count would mean that some piece
            // was computed twice.
            EXPECT_EQ(stream.ComputedCount(), kLength - 1);
        }
    }
}

TEST(SampleStream, ComputesNothingBeyondTheReadersWordButSmallPiecesAsItReadsOn) {
    RunEnvironment fpu;
    constexpr std::int64_t kWord = 200001;  // far enough ahead for the helpers to start
    for (const unsigned threads : {1u, 4u}) {
        SampleStream stream(PhaseConstantsFor(OperationNumbered(1)), 42u, 5.0f, 1, 2147483000, threads);
        stream.ReadUpTo(kWord);
        std::int64_t end = 1;
        // The loop ends at the first piece that reaches the word. A piece that ran over it would
        // leave end above kWord and fail the check below.
        while (end < kWord) {
            const SampleStream::Piece piece = stream.Next();
            end = piece.first + static_cast<std::int64_t>(piece.samples.size());
        }
        EXPECT_EQ(end, kWord) << "a piece reached past the word";
        EXPECT_EQ(stream.ComputedCount(), kWord - 1) << threads;
        // Reading on without a new ReadUpTo still gives samples, but just one smallest piece for
        // this call, and the count grows by exactly that much.
        const SampleStream::Piece beyond = stream.Next();
        EXPECT_EQ(beyond.first, kWord);
        EXPECT_EQ(beyond.samples.size(), static_cast<std::size_t>(SampleStream::kSmallestPiece));
        EXPECT_EQ(stream.ComputedCount(), kWord - 1 + SampleStream::kSmallestPiece);
    }
}

TEST(SampleStream, HelpersRunNoFurtherAheadThanTheRing) {
    RunEnvironment fpu;
    SampleStream stream(PhaseConstantsFor(OperationNumbered(2)), 7u, 5.0f, 1, 2147483000, 4);
    stream.ReadUpTo(2147483000);
    stream.Next();
    // Time for the helpers to fill the ring and to overrun it if they could.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The bound covers everything computed since the start, including the piece already handed to
    // the reader. The lower bound shows that work went on ahead: a single Next accounts for one
    // piece at most.
    EXPECT_LE(stream.ComputedCount(), std::int64_t{SampleStream::kSlotCount} * SampleStream::kPieceSize);
    EXPECT_GT(stream.ComputedCount(), std::int64_t{SampleStream::kPieceSize});
}

#if MERIVO_HAS_X87
TEST(SampleStream, ComputesAtTheRunsPrecisionWhateverTheReadersControlWord) {
    std::vector<float> reference;
    {
        // The block ends this environment before the control word is read, so the reference is
        // computed under the run's settings and the streams are not.
        RunEnvironment fpu;
        reference = SerialPool(1, 2416005272u, 100.0f, 100000);
    }
    const std::vector<float> fromOne(reference.begin() + 1, reference.end());
    const std::uint16_t before = ReadX87ControlWord();
    // Bits 8 and 9 of the x87 control word select the precision. They are cleared and then set to
    // the value for 53-bit double precision; the other bits stay those of a run.
    const auto doublePrecision = static_cast<std::uint16_t>((kX87RunControlWord & ~0x0300) | 0x0200);
    for (const unsigned threads : {1u, 4u}) {
        WriteX87ControlWord(doublePrecision);
        std::vector<float> read;
        {
            // The stream is destroyed before the control word is read back, so its destructor is
            // covered by the check too.
            SampleStream stream(PhaseConstantsFor(OperationNumbered(1)), 2416005272u, 100.0f, 1, 100000, threads);
            stream.ReadUpTo(100000);
            read = ReadToTheEnd(stream, 1, 100000);
        }
        const std::uint16_t after = ReadX87ControlWord();
        // The thread's own word is restored before the expectations, so that neither they nor
        // later tests run at the changed precision.
        WriteX87ControlWord(before);
        EXPECT_EQ(after, doublePrecision);
        EXPECT_TRUE(SameBits(read, fromOne)) << threads;
    }
}
#endif

TEST(SampleStream, AnOverflowInAHelpersPieceReachesTheReadersCheck) {
    RunEnvironment fpu;
    constexpr std::int32_t kLength = 16 * 4096;
    const std::optional<OverflowingRun> overflowing = RunOverflowingOnce(kLength);
    ASSERT_TRUE(overflowing) << "no nominal value found that overflows exactly one sample";
    const std::uint32_t seed = overflowing->seed;
    const std::optional<float> nominal = overflowing->nominal;

    // With the word far ahead the overflowing piece falls to one of seven
    // helpers most of the time; every time the reader must see the fault.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Floating-point flags stay set until cleared. Without this, the overflow from the search
        // above or from an earlier attempt would satisfy the check even if this attempt lost its
        // own.
        ClearFloatingPointFlags();
        SampleStream stream(PhaseConstantsFor(OperationNumbered(1)), seed, *nominal, 0, kLength, 8);
        stream.ReadUpTo(kLength);
        // Reads to the empty piece, which makes sure the piece with the overflow has been handed
        // over before the flags are examined. Flags belong to a thread, so one raised in a helper
        // has to be carried to the reader.
        while (!stream.Next().samples.empty()) {
        }
        EXPECT_THROW(ThrowOnFloatingPointFault(), TaskError) << "the overflow was lost, attempt " << attempt;
    }
    ClearFloatingPointFlags();
}

}  // namespace
}  // namespace merivo
