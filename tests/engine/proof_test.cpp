// The engine against the oracle on generated end-of-game positions over a small dictionary: every
// forced win within three moves is proven with a move that keeps it forced, no win or loss is
// claimed that the oracle's best play denies, and no move blunders the game away at once.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "brute_force.h"
#include "end_games.h"
#include "engine_against_oracle.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"

namespace vellicor::test {
namespace {

const std::vector<std::string>& kWords = endGameWords();

// Games longer than this for the oracle to play out are not checked to the end.
constexpr std::size_t kOraclePositions = 200'000;

// The oracle's word on a win claimed within plies, for the side to move (or the other side): a
// short one line by line, a long one by playing the game out where that is not too long.
bool holds(Oracle& oracle, const OracleState& state, bool moverWins, int plies) {
    if (plies <= 4) {
        return oracle.forcedWin(state, moverWins, plies);
    }
    const std::optional<int> best = oracle.outcome(state, kOraclePositions);
    return !best || *best == (moverWins ? 1 : -1);
}

constexpr std::uint64_t kNodes = 400000;
constexpr int kWins = 200;
constexpr int kOthers = 100;

TEST(EngineProofs, ProvesEveryForcedWinWithinThreeMovesAndClaimsNoneTheOracleDenies) {
    EndGames games(21);
    int wins = 0, longWins = 0, others = 0;
    for (int attempt = 0; attempt < 4000 && (wins < kWins || others < kOthers); ++attempt) {
        const Generated g = games.next();
        Oracle oracle(g.letters, kWords);
        const bool forced = oracle.forcedWin(g.state, true, 3);
        if (forced ? wins >= kWins : others >= kOthers) {
            continue;
        }
        SCOPED_TRACE(describe(g));
        const engine::EngineResult result = think(g, kNodes);
        if (forced) {
            ++wins;
            longWins += oracle.forcedWin(g.state, true, 1) ? 0 : 1;
            ASSERT_EQ(result.verdict, engine::Verdict::Win);
            EXPECT_LE(result.plies, 3);
            EXPECT_FALSE(result.line.empty());
            const OracleMove move = asOracleMove(result);
            ASSERT_TRUE(legal(oracle, g.state, move));
            // After the move the win must still be forced, the other side to move.
            const OracleState next = oracle.after(g.state, move);
            const bool ended = move.pass && g.state.passes > 0;
            EXPECT_TRUE(ended || oracle.forcedWin(next, false, result.plies - 1));
        } else {
            ++others;
            EXPECT_FALSE(result.verdict == engine::Verdict::Win && result.plies <= 3);
            if (result.verdict == engine::Verdict::Win) {
                EXPECT_TRUE(holds(oracle, g.state, true, result.plies));
            }
        }
        if (result.verdict == engine::Verdict::Loss) {
            EXPECT_TRUE(holds(oracle, g.state, false, result.plies));
        }
        if (result.verdict == engine::Verdict::Draw) {
            EXPECT_NE(oracle.outcome(g.state, kOraclePositions), std::optional<int>(1));
            EXPECT_NE(oracle.outcome(g.state, kOraclePositions), std::optional<int>(-1));
        }
    }
    EXPECT_EQ(wins, kWins);
    EXPECT_EQ(others, kOthers);
    EXPECT_GE(longWins, 30) << "too few wins that need more than one move to test the search";
}

// Never a move that lets the other side end the game ahead at once when some move avoids it, and
// never one that misses ending the game ahead.
TEST(EngineProofs, NoBlunders) {
    EndGames games(7);
    int ends = 0, avoidances = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        const Generated g = games.next();
        const Oracle oracle(g.letters, kWords);
        SCOPED_TRACE(describe(g));
        const engine::EngineResult result = think(g, 100000);
        const OracleMove chosen = asOracleMove(result);
        ASSERT_TRUE(legal(oracle, g.state, chosen));
        const OracleState next = oracle.after(g.state, chosen);
        if (oracle.canEndAhead(g.state)) {
            ++ends;
            const bool ended = Oracle::over(next) || (chosen.pass && g.state.passes > 0);
            EXPECT_TRUE(ended && __builtin_popcount(next.waiting) > __builtin_popcount(next.mover));
            continue;
        }
        bool avoidable = false;
        for (const OracleMove& move : oracle.moves(g.state)) {
            const OracleState after = oracle.after(g.state, move);
            if (!Oracle::over(after) && !oracle.canEndAhead(after)) {
                avoidable = true;
                break;
            }
        }
        if (avoidable) {
            ++avoidances;
            const bool ended = Oracle::over(next) || (chosen.pass && g.state.passes > 0);
            EXPECT_FALSE(!ended && oracle.canEndAhead(next));
            EXPECT_FALSE(ended &&
                         __builtin_popcount(next.waiting) <= __builtin_popcount(next.mover));
        }
    }
    EXPECT_GE(ends, 30);
    EXPECT_GE(avoidances, 30);
}

}  // namespace
}  // namespace vellicor::test
