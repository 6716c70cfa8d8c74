// The list of the unit's cosine corrections: its stored form read back, its
// faults refused, and the list built in against this machine's x87 unit.

#include "engine/fpu/cosine_correction_list.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/fpu/cosine_corrections.h"
#include "engine/fpu/soft_sine_cosine.h"
#include "merivo/task_error.h"

#if MERIVO_TEST_X87
#include "engine/fpu/floating_point_environment.h"
#include "engine/fpu/x87_extended.h"
#endif

namespace merivo {
namespace {

// The corrections must come in strictly increasing index order and below the limit, since the
// writer throws on anything else. The processor name is fixed, so a test can look for it after
// reading.
std::string StoredList(std::int64_t limit, std::initializer_list<CosineCorrection> corrections) {
    CosineCorrectionWriter writer("a test processor", limit);
    for (const CosineCorrection& correction : corrections) writer.Add(correction);
    return writer.Finish();
}

TEST(CosineCorrectionList, ReadsBackWhatWasWritten) {
    // Distances of one byte and beyond, the first index 0, block edges of 4096.
    const std::string stored = StoredList(
        1 << 24, {{0, true}, {1, false}, {256, true}, {4095, true}, {4096, false}, {1000000, true}, {16777215, false}});
    const CosineCorrectionTable table = CosineCorrectionTable::Read(stored);
    EXPECT_EQ(table.Processor(), "a test processor");
    EXPECT_EQ(table.Limit(), 1 << 24);
    ASSERT_EQ(table.Count(), 7);
    struct Expected {
        std::int32_t index;
        int correction;
    };
    // At gives 1 for an entry marked up, -1 for one marked down and 0 for an index not in the
    // list. The neighbours of the entries are asked for too, so a distance decoded one too long or
    // too short would show: 999999 must give 0 where 1000000 gives 1.
    for (const Expected e : {Expected{0, 1}, Expected{1, -1}, Expected{2, 0}, Expected{255, 0}, Expected{256, 1},
                             Expected{4095, 1}, Expected{4096, -1}, Expected{4097, 0}, Expected{999999, 0},
                             Expected{1000000, 1}, Expected{16777214, 0}, Expected{16777215, -1}}) {
        EXPECT_EQ(table.At(e.index), e.correction) << e.index;
    }
    // Entries are numbered from 0 in index order, so 5 is the sixth one written. The last,
    // 16777215, is 2^24 - 1, the highest index this limit admits.
    EXPECT_EQ(table.Entry(5).index, 1000000);
    EXPECT_TRUE(table.Entry(5).up);
    EXPECT_EQ(table.Entry(6).index, 16777215);
}

TEST(CosineCorrectionList, RefusesWhatIsNotSuchAList) {
    const std::string good = StoredList(1000, {{10, true}, {500, false}});
    // Besides wrong or missing header lines, the list is refused with its last byte cut off and
    // with one byte added, so a reader has to account for the exact length of the text.
    for (const std::string& bad : {std::string("merivo cosine corrections 2\nprocessor: x\nlimit: 10\ncount: 0\n\n"),
                                   good.substr(0, good.size() - 1), good + "x", std::string("no header"),
                                   std::string("merivo cosine corrections 1\nlimit: 10\n\n")}) {
        EXPECT_THROW(CosineCorrectionTable::Read(bad), std::invalid_argument) << bad;
    }
    CosineCorrectionWriter writer("p", 100);
    writer.Add({5, true});
    // The same index again counts as out of order, even with the other direction.
    EXPECT_THROW(writer.Add({5, false}), std::invalid_argument) << "indexes in increasing order";
    // The limit itself is already outside: 100 is refused where 99 would be the last index.
    EXPECT_THROW(writer.Add({100, false}), std::invalid_argument) << "indexes below the limit";
}

TEST(BuiltInCosineCorrections, CoverThePoolIndexesBelow2To24) {
    const CosineCorrectionTable& table = BuiltInCosineCorrections();
    EXPECT_GE(table.Limit(), std::int64_t{1} << 24);
    // The exact count holds for a list that ends at 2^24; a longer one may have more entries.
    if (table.Limit() == std::int64_t{1} << 24) {
        // The list below 2^24 of the processor it names (AMD EPYC, family 26).
        EXPECT_EQ(table.Count(), 171772) << table.Processor();
    }
}

TEST(BuiltInCosineCorrections, BeyondTheListIsAFailureThatNamesTheLimit) {
    const std::int64_t limit = BuiltInCosineCorrections().Limit();
    // Such a limit lies past the largest int32 index, so no argument could go beyond the list and
    // the cast below would not keep its value.
    if (limit > (std::int64_t{1} << 31) - 1) GTEST_SKIP() << "the full list is built in";
    try {
        (void)SoftCosineOfIndex(static_cast<std::int32_t>(limit));
        FAIL() << "no failure at the limit";
    } catch (const TaskError& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(limit)), std::string::npos) << error.what();
    }
    // The last index below the limit must still be answered, which pins the boundary from both
    // sides.
    EXPECT_NO_THROW((void)SoftCosineOfIndex(static_cast<std::int32_t>(limit - 1)));
}

#if MERIVO_TEST_X87
TEST(BuiltInCosineCorrections, GiveThisUnitsCosineOfTheFirstIndexes) {
    // Keeps the unit at extended precision and round to nearest while the loop runs; another
    // setting could change the results compared.
    const RunEnvironment unit;
    int differences = 0;
    for (std::int32_t i = 0; i < (1 << 17); ++i) {
        // Each mismatch is counted, but only the first ten are reported one by one.
        if (SoftCosineOfIndex(i).Bits() != X87ExtendedCosine(i).Bits() && ++differences <= 10) {
            ADD_FAILURE() << "cos(" << i << ") on this unit (" << BuiltInCosineCorrections().Processor()
                          << " made the list)";
        }
    }
    EXPECT_EQ(differences, 0);
}
#endif

}  // namespace
}  // namespace merivo
