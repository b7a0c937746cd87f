// A run-time count handed on as a compile-time constant: every value in the
// range reaches the callee as itself, exactly once, and any other value
// reaches nothing and says so.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/StereoCascade.h"
#include "dsp/WithConstant.h"

namespace {

struct ConstantCase {
    int value;
    bool inRange;
};

// withConstant<1, 4>: both ends, the inside, and just past either end.
const ConstantCase kOneToFour[] = {{0, false}, {1, true}, {2, true}, {4, true}, {5, false}, {-3, false}};

TEST(WithConstant, HandsOnEveryValueInItsRangeAndNothingElse) {
    for (const ConstantCase& c : kOneToFour) {
        std::vector<int> seen;
        const bool handed = Dsp::withConstant<1, 4>(c.value, [&](auto constant) {
            static_assert(constant() >= 1 && constant() <= 4);
            seen.push_back(constant());
        });
        EXPECT_EQ(handed, c.inRange) << c.value;
        EXPECT_EQ(seen, c.inRange ? std::vector<int>{c.value} : std::vector<int>{}) << c.value;
    }
}

// The section counts of the side-by-side loops: 0 (a filter that does not
// run) to maxSteadySections (2).
const ConstantCase kSectionCounts[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}};

TEST(WithConstant, SectionCountsFromNoneToTheLargestSteadyCascade) {
    ASSERT_EQ(Dsp::maxSteadySections, 2);
    for (const ConstantCase& c : kSectionCounts) {
        std::vector<int> seen;
        const bool handed = Dsp::withSectionCount(c.value, [&](auto count) { seen.push_back(count()); });
        EXPECT_EQ(handed, c.inRange) << c.value;
        EXPECT_EQ(seen, c.inRange ? std::vector<int>{c.value} : std::vector<int>{}) << c.value;
    }
}

TEST(WithConstant, FlagsBecomeTheirOwnConstants) {
    for (const bool flag : {false, true}) {
        int calls = 0;
        Dsp::withFlag(flag, [&](auto constant) {
            EXPECT_EQ(constant(), flag);
            ++calls;
        });
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
