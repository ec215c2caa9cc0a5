// The position after the first moves of a game, as the arena proves it: the words played are
// refused (with their prefixes), the sides alternate, the verdict is the side to move's, a proof
// is found however many tiles are unclaimed, an ended game is its result, and where the replies
// are too many to list nothing is claimed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "match.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor::arena {
namespace {

// Plays word on its letters' first tiles, or passes where it is refused or cannot be spelled.
class PlaysWord final : public Player {
  public:
    explicit PlaysWord(std::string word) : word_(std::move(word)) {}

    Choice choose(const Turn& turn) override {
        if (word_.empty() || refused(word_, turn.played)) {
            return {};
        }
        TileMask used = 0;
        for (const char letter : word_) {
            bool found = false;
            for (int tile = 0; tile < kTiles && !found; ++tile) {
                if (turn.lexicon->letters[static_cast<std::size_t>(tile)] == letter &&
                    (used & tileBit(tile)) == 0) {
                    used |= tileBit(tile);
                    found = true;
                }
            }
            if (!found) {
                return {};
            }
        }
        return {false, word_, used};
    }

  private:
    std::string word_;
};

// Every letter once, so that a word's tiles are its letters'.
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxy";

struct OpeningCase {
    const char* name;
    std::vector<std::string> words;  // every word the board spells
    const char* first;               // the first mover's word
    const char* second;              // the second mover's, played where moves is 2
    int moves;
    Side side;                // to move after them
    bool listed;              // its replies can be listed
    engine::Verdict verdict;  // the side to move's
    int plies;
    const char* says;  // in the board's summary line
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

class OpeningProofs : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningProofs, GiveTheSideToMovesVerdictOnAnOpenBoard) {
    const OpeningCase& c = GetParam();
    const std::vector<StartBoard> boards{{"board", kLetters, Position{}}};
    const std::vector<BoardLexicon> lexicons{{kLetters, c.words, {}}};
    engine::EngineSettings budget;
    budget.seconds = 0;
    budget.nodes = 200000;
    const std::vector<OpeningProof> proofs = proveOpenings(
        boards, lexicons, [&c] { return std::make_unique<PlaysWord>(c.first); },
        [&c] { return std::make_unique<PlaysWord>(c.second); }, c.moves, budget, 1);
    ASSERT_EQ(proofs.size(), 1u);
    const OpeningProof& proof = proofs.front();
    ASSERT_EQ(proof.moves.size(), static_cast<std::size_t>(c.moves));
    ASSERT_FALSE(proof.moves.front().pass);
    EXPECT_EQ(proof.moves.front().word, c.first);
    EXPECT_EQ(proof.side, c.side);
    EXPECT_EQ(proof.repliesListed, c.listed);
    EXPECT_EQ(proof.proof.verdict, c.verdict);
    EXPECT_EQ(proof.proof.plies, c.plies);
    const std::string summary = openingSummary(proofs, "words", 0);
    EXPECT_NE(summary.find(c.says), std::string::npos) << summary;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpeningProofs,
    ::testing::Values(
        // 12 tiles unclaimed and the only word played: the second mover can only pass, and the
        // first mover's pass ends the game 13 to 0. Played again, the word would take 5 tiles.
        OpeningCase{"OnlyWordPlayedLosesByPasses",
                    {"abcdefghijklm"},
                    "abcdefghijklm",
                    "",
                    1,
                    Side::Opponent,
                    true,
                    engine::Verdict::Loss,
                    2,
                    "the second mover loses in 2 plies"},
        // A prefix of the word played is refused too: "abc" may not answer "abcdefghijklm".
        OpeningCase{"PrefixOfThePlayedWordRefused",
                    {"abc", "abcdefghijklm"},
                    "abcdefghijklm",
                    "",
                    1,
                    Side::Opponent,
                    true,
                    engine::Verdict::Loss,
                    2,
                    "the second mover loses in 2 plies"},
        // 22 tiles unclaimed: the whole board in one word takes every tile and ends the game.
        OpeningCase{"WholeBoardWordWinsAtOnce",
                    {"abc", "abcdefghijklmnopqrstuvwxy"},
                    "abc",
                    "",
                    1,
                    Side::Opponent,
                    true,
                    engine::Verdict::Win,
                    1,
                    "the second mover wins in 1 plies"},
        // The rest of the board and the first mover's 5 unprotected tiles (i to m; a to h have
        // every neighbour the first mover's): 17 to 8 at once.
        OpeningCase{"TheRestAndUnprotectedTilesWin",
                    {"abcdefghijklm", "ijklmnopqrstuvwxy"},
                    "abcdefghijklm",
                    "",
                    1,
                    Side::Opponent,
                    true,
                    engine::Verdict::Win,
                    1,
                    "the second mover wins in 1 plies"},
        // After two moves the first mover is to move again, 3 tiles to 10, and takes the 12
        // left: 15 to 10.
        OpeningCase{"AfterTwoMovesTheFirstMoverTakesTheRest",
                    {"abc", "defghijklm", "nopqrstuvwxy"},
                    "abc",
                    "defghijklm",
                    2,
                    Side::Player,
                    true,
                    engine::Verdict::Win,
                    1,
                    "the first mover wins in 1 plies"},
        // 3 tiles each and both words played: neither side has a word left, and two passes end
        // the game equal.
        OpeningCase{"NoWordLeftAndEqualIsADraw",
                    {"abc", "def"},
                    "abc",
                    "def",
                    2,
                    Side::Player,
                    true,
                    engine::Verdict::Draw,
                    2,
                    "the first mover draws in 2 plies"},
        // The same after both sides have passed: the game has ended equal, a draw in no plies.
        OpeningCase{"EndedByPassesEqualIsADraw",
                    {"abc", "def"},
                    "abc",
                    "def",
                    4,
                    Side::Player,
                    false,
                    engine::Verdict::Draw,
                    0,
                    "too many replies to list; the first mover draws in 0 plies"},
        // The first word ends the game: the second mover has lost, with nothing to prove.
        OpeningCase{"EndedGameIsItsResult",
                    {"abcdefghijklmnopqrstuvwxy"},
                    "abcdefghijklmnopqrstuvwxy",
                    "",
                    1,
                    Side::Opponent,
                    false,
                    engine::Verdict::Loss,
                    0,
                    "too many replies to list; the second mover loses in 0 plies"}),
    [](const ::testing::TestParamInfo<OpeningCase>& test) { return test.param.name; });

// On a board drawn in the list's frequencies, after today's ranking's first word, the second
// mover has more ways to answer than a proof can list: a small budget proves nothing, and the
// summary says why.
TEST(OpeningProofs, ClaimNothingWhereTheRepliesCannotBeListed) {
    engine::MatchWords words(VELLICOR_RESOURCES_DIR, bundledWordImage());
    std::vector<double> weights(26, 0.0);
    for (const std::string& text : words.texts()) {
        for (const char c : text) {
            weights[static_cast<std::size_t>(c - 'a')] += 1;
        }
    }
    const std::vector<StartBoard> boards = seededBoards(1, 1, weights);
    const std::vector<BoardLexicon> lexicons{words.lexicon(boards.front().letters)};
    engine::EngineSettings budget;
    budget.seconds = 0;
    budget.nodes = 20000;
    const std::vector<OpeningProof> proofs = proveOpenings(
        boards, lexicons, [] { return engine::makePlayer("ranking"); },
        [] { return engine::makePlayer("ranking"); }, 1, budget, 1);
    ASSERT_EQ(proofs.size(), 1u);
    EXPECT_FALSE(proofs.front().repliesListed);
    EXPECT_EQ(proofs.front().proof.verdict, engine::Verdict::None);
    const std::string summary = openingSummary(proofs, "ranking", 1);
    EXPECT_NE(summary.find("too many replies to list; the second mover unknown"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("| ranking | 1 | 0 | 0 | 0 | 1 | 1 | 1 s |"), std::string::npos)
        << summary;
}

}  // namespace
}  // namespace vellicor::arena
