// The match table's 95 % interval: Wilson's score interval, checked against values worked out by
// hand from its formula, and never outside 0–100 % (the normal approximation it replaced printed
// 26.0–124.0 % for a one-sided match).
#include <gtest/gtest.h>

#include "match.h"

namespace {

struct IntervalCase {
    const char* name;
    double wins, draws, games;
    double score, low, high;
};

class ScoreIntervals : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(ScoreIntervals, AreWilsonsAndStayWithinTheScale) {
    const IntervalCase& c = GetParam();
    const auto interval = vellicor::arena::scoreInterval(c.wins, c.draws, c.games);
    EXPECT_NEAR(interval.score, c.score, 1e-9);
    EXPECT_NEAR(interval.low, c.low, 5e-4);
    EXPECT_NEAR(interval.high, c.high, 5e-4);
    EXPECT_LE(0.0, interval.low);
    EXPECT_LE(interval.low, interval.score);
    EXPECT_LE(interval.score, interval.high);
    EXPECT_LE(interval.high, 1.0);
}

// Every game won: the low end is n / (n + z²); none won: the high end is z² / (n + z²).
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreIntervals,
    ::testing::Values(IntervalCase{"AllWon", 26, 0, 26, 1.0, 26 / (26 + 3.8416), 1.0},
                      IntervalCase{"NoneWon", 0, 0, 10, 0.0, 0.0, 3.8416 / (10 + 3.8416)},
                      IntervalCase{"EvenMatch", 100, 0, 200, 0.5, 0.4314, 0.5686},
                      IntervalCase{"DrawsCountHalf", 90, 20, 200, 0.5, 0.4314, 0.5686},
                      IntervalCase{"OneSided", 179, 0, 200, 0.895, 0.8448, 0.9303},
                      IntervalCase{"NoGames", 0, 0, 0, 0.0, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<IntervalCase>& test) { return test.param.name; });

}  // namespace
