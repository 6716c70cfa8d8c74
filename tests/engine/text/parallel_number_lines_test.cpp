// The number texts of a series made in pieces on several threads against the
// texts made one after the other.

#include "engine/text/parallel_number_lines.h"

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fpu/floating_point_environment.h"
#include "merivo/number_text.h"

namespace merivo {
namespace {

LineTexts OneAfterTheOther(const std::vector<float>& values, std::string_view separator) {
    LineTexts lines;
    for (const float value : values) lines.Append(FormatNumberText(value, separator));
    return lines;
}

TEST(NumberLineTexts, TheSameLinesAsOneAfterTheOtherAtEveryPieceBoundary) {
    RunEnvironment fpu;
    std::mt19937 random(7);
    constexpr std::size_t kPiece = ParallelNumberLines::kPieceValues;
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, LineTexts::kBlockLines - 1, LineTexts::kBlockLines,
                                    LineTexts::kBlockLines + 1, kPiece, kPiece + 1, 3 * kPiece - 5}) {
        std::vector<float> values(count);
        // Any float but NaNs: every kind of text, fixed and scientific.
        for (float& value : values) {
            do {
                value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
            } while (value != value);
        }
        for (const char* separator : {".", "ж"}) {
            const LineTexts expected = OneAfterTheOther(values, separator);
            for (const unsigned threads : {1u, 3u}) {
                const LineTexts lines = NumberLineTexts(values, separator, threads);
                ASSERT_EQ(lines.Size(), count);
                EXPECT_TRUE(lines == expected)
                    << count << " values, separator " << separator << ", threads " << threads;
            }
        }
    }
}

}  // namespace
}  // namespace merivo
