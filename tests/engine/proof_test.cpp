// The engine against the oracle on generated end-of-game positions over a small dictionary: every
// forced win within three moves is proven with a move that keeps it forced, no win or loss is
// claimed that the oracle denies, and no move blunders the game away at once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "brute_force.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"

namespace vellicor::test {
namespace {

// Words over few letters with chains of prefixes ("ten", "tens"; "at", "ate"), so that the
// played words and the prefix rule decide games.
const std::vector<std::string> kWords = {
    "at",   "ate",  "eat",  "eats",  "tea",  "teas",  "sea",   "seat",  "east",  "tar",
    "tars", "rat",  "rats", "art",   "arts", "star",  "stare", "ear",   "ears",  "era",
    "eras", "ten",  "tens", "net",   "nets", "nest",  "sent",  "rent",  "rents", "tern",
    "one",  "ones", "note", "notes", "tone", "tones", "stone", "onset", "son",   "sons",
};

constexpr const char* kLetters = "aaeeettsrrnnoo";
constexpr std::size_t kLettered = 11;

struct Generated {
    std::string letters;
    OracleState state;
};

// Boards whose few unclaimed tiles (1 to 4) end the game soon, with some words already played.
class EndGames {
  public:
    explicit EndGames(unsigned seed) : random_(seed) {}

    Generated next() {
        Generated g;
        // 14 tiles carry the words' letters, the rest letters no word uses: few ways to spell
        // each word, so that the oracle can try every line.
        std::vector<int> tiles(25);
        for (int i = 0; i < 25; ++i) {
            tiles[static_cast<std::size_t>(i)] = i;
        }
        std::shuffle(tiles.begin(), tiles.end(), random_);
        g.letters.assign(25, 'z');
        const auto length = std::char_traits<char>::length(kLetters);
        for (std::size_t i = 0; i < kLettered; ++i) {
            g.letters[static_cast<std::size_t>(tiles[i])] = kLetters[random_() % length];
        }
        // The few unclaimed tiles (1 to 4) carry letters: a word can take them and end the game.
        const auto unclaimed =
            static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 4)(random_));
        for (std::size_t i = unclaimed; i < tiles.size(); ++i) {
            (random_() % 2 == 0 ? g.state.mover : g.state.waiting) |= 1u << tiles[i];
        }
        const int played = std::uniform_int_distribution<int>(0, 4)(random_);
        for (int i = 0; i < played; ++i) {
            g.state.played.push_back(kWords[random_() % kWords.size()]);
        }
        return g;
    }

  private:
    std::mt19937 random_;
};

engine::EngineResult think(const Generated& g, std::uint64_t nodes) {
    const engine::BoardWords words(g.letters, kWords, g.state.played);
    engine::EngineSettings settings;
    settings.seconds = 0;
    settings.nodes = nodes;
    return engine::search(words, Position{g.state.mover, g.state.waiting}, Side::Player,
                          g.state.passes, settings);
}

// The engine's move as the oracle's.
OracleMove asOracleMove(const engine::EngineResult& result) {
    if (!result.move) {
        return {true, "", 0};
    }
    return {false, result.move->word, result.move->used};
}

std::string describe(const Generated& g) {
    std::string text = g.letters + " " + roleCodes({g.state.mover, g.state.waiting}) + " played:";
    for (const std::string& word : g.state.played) {
        text += " " + word;
    }
    return text;
}

bool legal(const Oracle& oracle, const OracleState& state, const OracleMove& move) {
    for (const OracleMove& m : oracle.moves(state)) {
        if (m.pass == move.pass && m.word == move.word && m.tiles == move.tiles) {
            return true;
        }
    }
    return false;
}

constexpr std::uint64_t kNodes = 400000;
constexpr int kWins = 200;
constexpr int kOthers = 100;

TEST(EngineProofs, ProvesEveryForcedWinWithinThreeMovesAndClaimsNoneTheOracleDenies) {
    EndGames games(21);
    int wins = 0, longWins = 0, others = 0;
    for (int attempt = 0; attempt < 4000 && (wins < kWins || others < kOthers); ++attempt) {
        const Generated g = games.next();
        const Oracle oracle(g.letters, kWords);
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
                EXPECT_TRUE(oracle.forcedWin(g.state, true, result.plies));
            }
        }
        if (result.verdict == engine::Verdict::Loss && result.plies <= 4) {
            EXPECT_TRUE(oracle.forcedWin(g.state, false, result.plies));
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
