// The engine's verdicts near the end against the oracle's best play over a small dictionary: with
// one to six unclaimed tiles, after a pass or not, with words already played, every verdict is
// given and is the oracle's (won, drawn, lost), and the move of a win or a draw keeps it. Boards
// made by hand show the rules one at a time: draws by two passes, the pass that wins, the prefix
// rule both ways.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "brute_force.h"
#include "end_games.h"
#include "engine_against_oracle.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"

namespace vellicor::test {
namespace {

// The oracle's outcome for the engine's verdict; 2 for none.
int outcomeOf(engine::Verdict verdict) {
    switch (verdict) {
        case engine::Verdict::Win:
            return 1;
        case engine::Verdict::Draw:
            return 0;
        case engine::Verdict::Loss:
            return -1;
        case engine::Verdict::None:
            break;
    }
    return 2;
}

// The best outcome after move for the side that made it.
int outcomeAfter(Oracle& oracle, const OracleState& state, const OracleMove& move) {
    if (move.pass && state.passes > 0) {
        const int difference = __builtin_popcount(state.mover) - __builtin_popcount(state.waiting);
        return difference > 0 ? 1 : difference < 0 ? -1 : 0;
    }
    return -oracle.outcome(oracle.after(state, move));
}

// Played words that refuse a word the board spells, so that the prefix rule changes the moves.
bool refusesSome(const Generated& g) {
    const engine::BoardWords all(g.letters, endGameWords());
    const engine::BoardWords left(g.letters, endGameWords(), g.state.played);
    return !left.refusedAtStart().empty() && all.size() > 0;
}

constexpr std::uint64_t kNodes = 20'000'000;
constexpr int kPositions = 240;
// Games longer than this for the oracle are left out.
constexpr std::size_t kOraclePositions = 200'000;
// Wins and losses claimed within this many plies are checked line by line.
constexpr int kMostPliesChecked = 5;

// The exact search's two ways, each alone and as the engine runs them: the share of the budget
// searched depth first before the proof numbers take over.
struct Solver {
    const char* name;
    double depthFirstShare;
};

void PrintTo(const Solver& s, std::ostream* out) {
    *out << s.name;
}

class EngineEndgame : public ::testing::TestWithParam<Solver> {};

TEST_P(EngineEndgame, EveryVerdictWithUpToSixUnclaimedTilesIsTheOraclesBestPlay) {
    // Eight lettered tiles: every line of every game can be played out by the oracle.
    EndGames games(5, {1, 6, true, 8});
    std::array<int, 3> outcomes{};  // lost, drawn, won
    std::array<int, 7> byUnclaimed{};
    int afterPass = 0, refusing = 0, tooLong = 0, pliesChecked = 0;
    for (int i = 0; i < kPositions; ++i) {
        const Generated g = games.next();
        SCOPED_TRACE(describe(g));
        Oracle oracle(g.letters, endGameWords());
        const std::optional<int> played = oracle.outcome(g.state, kOraclePositions);
        if (!played) {
            ++tooLong;
            continue;
        }
        const int best = *played;
        const engine::EngineResult result = think(g, kNodes, GetParam().depthFirstShare);
        ASSERT_EQ(outcomeOf(result.verdict), best);
        const OracleMove move = asOracleMove(result);
        ASSERT_TRUE(legal(oracle, g.state, move));
        if (best >= 0) {
            EXPECT_EQ(outcomeAfter(oracle, g.state, move), best) << "the move gives it away";
            EXPECT_FALSE(result.line.empty());
        }
        // A win or a loss comes with the plies its winner needs at most: the oracle tries every
        // line of the short ones.
        if (best != 0 && result.plies <= kMostPliesChecked) {
            EXPECT_TRUE(oracle.forcedWin(g.state, best > 0, result.plies))
                << "not won within " << result.plies << " plies";
            ++pliesChecked;
        }
        ++outcomes[static_cast<std::size_t>(best + 1)];
        ++byUnclaimed[static_cast<std::size_t>(
            25 - __builtin_popcount(g.state.mover | g.state.waiting))];
        afterPass += g.state.passes;
        refusing += refusesSome(g) ? 1 : 0;
    }
    EXPECT_GE(outcomes[0], 20) << "losses";
    EXPECT_GE(outcomes[1], 10) << "draws";
    EXPECT_GE(outcomes[2], 20) << "wins";
    for (int unclaimed = 1; unclaimed <= 6; ++unclaimed) {
        EXPECT_GE(byUnclaimed[static_cast<std::size_t>(unclaimed)], 20) << unclaimed;
    }
    EXPECT_LE(tooLong, kPositions / 10) << "too few games the oracle can play out";
    EXPECT_GE(afterPass, 60);
    EXPECT_GE(refusing, 60);
    EXPECT_GE(pliesChecked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Solvers, EngineEndgame,
    ::testing::Values(Solver{"AsTheEngineRunsThem", engine::EngineSettings{}.depthFirstShare},
                      Solver{"DepthFirstAlone", 1}, Solver{"ProofNumbersAlone", 0}),
    [](const ::testing::TestParamInfo<Solver>& param) { return std::string(param.param.name); });

// Positions made by hand: the unclaimed tiles first on the board, then the mover's, then the other
// side's; the other tiles carry a letter no word uses.
struct HandCase {
    const char* name;
    const char* letters;
    int unclaimed;
    int mover;  // tiles; the other side holds the rest
    int passes;
    std::vector<std::string> played;
    engine::Verdict verdict;
};

void PrintTo(const HandCase& c, std::ostream* out) {
    *out << c.name;
}

Generated handMade(const HandCase& c) {
    Generated g;
    g.letters = c.letters;
    for (int tile = c.unclaimed; tile < 25; ++tile) {
        (tile < c.unclaimed + c.mover ? g.state.mover : g.state.waiting) |= 1u << tile;
    }
    g.state.passes = c.passes;
    g.state.played = c.played;
    return g;
}

class HandMadeEnd : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandMadeEnd, HasTheVerdictOfBestPlay) {
    const HandCase& c = GetParam();
    const Generated g = handMade(c);
    Oracle oracle(g.letters, endGameWords());
    ASSERT_EQ(oracle.outcome(g.state), outcomeOf(c.verdict)) << "the case itself is wrong";
    const engine::EngineResult result = think(g, 1'000'000);
    EXPECT_EQ(result.verdict, c.verdict);
    if (c.verdict != engine::Verdict::Loss) {
        EXPECT_EQ(outcomeAfter(oracle, g.state, asOracleMove(result)), outcomeOf(c.verdict));
    }
}

constexpr const char* kNoWords = "zzzzzzzzzzzzzzzzzzzzzzzzz";
constexpr const char* kEat = "eatzzzzzzzzzzzzzzzzzzzzzz";
// The sixth unclaimed tile carries a letter no word uses: only passes end the game.
constexpr const char* kStone = "stonezzzzzzzzzzzzzzzzzzzz";
// Played, these refuse every word of s t o n e; "sent" last.
const std::vector<std::string> kStoneWords = {"tens",  "nets",  "nest",  "ones", "notes",
                                              "tones", "stone", "onset", "sons", "sent"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HandMadeEnd,
    ::testing::Values(
        HandCase{"NoWordAndEqualIsADrawByTwoPasses", kNoWords, 1, 12, 0, {}, engine::Verdict::Draw},
        HandCase{"EqualAfterAPassIsADraw", kNoWords, 1, 12, 1, {}, engine::Verdict::Draw},
        HandCase{"AheadAfterAPassThePassWins", kNoWords, 1, 13, 1, {}, engine::Verdict::Win},
        HandCase{"AheadTheOtherSideCannotOvertake", kNoWords, 1, 13, 0, {}, engine::Verdict::Win},
        HandCase{"BehindWithNoWordIsLost", kNoWords, 1, 11, 0, {}, engine::Verdict::Loss},
        HandCase{"AWordTakesTheLastTilesAhead", kEat, 3, 11, 0, {}, engine::Verdict::Win},
        HandCase{"WordsPlayedThatTheyBeginRefuseThem",
                 kEat,
                 3,
                 11,
                 0,
                 {"eats", "ate", "teas"},
                 engine::Verdict::Draw},
        HandCase{
            "AWordPlayedThatBeginsItDoesNotRefuseIt", kEat, 3, 11, 0, {"ea"}, engine::Verdict::Win},
        HandCase{"TheLastTilesDoNotOvertake", kEat, 3, 8, 0, {}, engine::Verdict::Loss},
        HandCase{"SixUnclaimedEveryWordPlayedBehindIsLost", kStone, 6, 9, 0, kStoneWords,
                 engine::Verdict::Loss},
        HandCase{"SixUnclaimedTheOneWordLeftWins", kStone, 6, 9, 0,
                 std::vector<std::string>(kStoneWords.begin(), kStoneWords.end() - 1),
                 engine::Verdict::Win}),
    [](const ::testing::TestParamInfo<HandCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vellicor::test
