// Reading a move from two positions of a game. The board's letters:
//   C A T S Z
//   D O G E Z
//   Q Q Q Q Q   (three more rows of Q)
// and positions written as five rows of role codes (g unclaimed, b player, r opponent).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vellicor/game/inference.h"

namespace vellicor::game {
namespace {

// Works out from two boards who moved and which candidate words could have been the move. A tile
// that changed hands must be in the word; the mover's own tiles and the other side's protected
// ones may be in it too, since using them leaves no trace. The table tests inferMove on a record
// without words, and the next test adds words already played. After that, observePosition is
// followed over several boards, each compared with the last one stored, and fitsChange is tested
// alone on letter counts.
const std::string kLetters = "CATSZDOGEZQQQQQQQQQQQQQQQ";
// "cat" is listed twice, but the expected results hold it once: a repeated candidate must not look
// like a second choice. Results keep this list's order, which the comparisons rely on.
const std::vector<std::string> kCandidates = {"cat", "cats", "act",  "at",  "scat", "cast",
                                              "dog", "god",  "dote", "cat", "zz"};

// Five rows of codes, separated by spaces.
Position at(std::string codes) {
    // Without the spaces the five groups become the 25 codes that parseRoleCodes is given, one for
    // each tile.
    std::erase(codes, ' ');
    const auto position = parseRoleCodes(codes);
    EXPECT_TRUE(position) << codes;
    // EXPECT_TRUE lets the test run on, so codes that fail to parse yield an empty board instead
    // of a read from an empty optional.
    return position.value_or(Position{});
}

// A side in by with no words means that someone moved but no candidate fits, which differs from
// having no side at all.
struct ChangeCase {
    const char* name;
    const char* before;
    const char* after;
    std::optional<Side> by;          // none: one move cannot explain it
    std::vector<std::string> words;  // the candidates that fit
};

class InferenceTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(InferenceTable, OneSidesMoveOrNothing) {
    const ChangeCase& c = GetParam();
    GameRecord record(kLetters);
    record.setLastPosition(at(c.before));
    const Inference inference = inferMove(record, at(c.after), kCandidates);
    // Without a side there must be a reason and no words. The return also keeps the checks below
    // from reading the empty by.
    if (!c.by) {
        EXPECT_FALSE(inference.move);
        EXPECT_FALSE(inference.why.empty());
        EXPECT_TRUE(inference.words.empty());
        return;
    }
    ASSERT_TRUE(inference.move) << inference.why;
    EXPECT_EQ(inference.move->by, *c.by);
    EXPECT_EQ(inference.words, c.words);
}

// In the first case tiles 0 to 2 (C A T) turn red. The S on tile 3 stays unclaimed, so "cats" is
// out: using the S would have claimed it. An S the player already holds may be reused, which lets
// "cats", "scat" and "cast" in. The opponent may use the player's S when tiles 2, 4 and 8 around
// it are the player's too, for it then keeps its owner. With unclaimed neighbours it would have
// turned red, so only "cat" and "act" remain. A protected tile that did change fits no move.
INSTANTIATE_TEST_SUITE_P(Changes, InferenceTable,
                         ::testing::Values(ChangeCase{"OpponentTakesThreeUnclaimed",
                                                      "ggggg ggggg ggggg ggggg ggggg",
                                                      "rrrgg ggggg ggggg ggggg ggggg",
                                                      Side::Opponent,
                                                      {"cat", "act"}},
                                           ChangeCase{"PlayerMayReuseOwnTile",
                                                      "gggbg ggggg ggggg ggggg ggggg",
                                                      "bbbbg ggggg ggggg ggggg ggggg",
                                                      Side::Player,
                                                      {"cat", "cats", "act", "scat", "cast"}},
                                           ChangeCase{"OpponentMayUsePlayersProtectedTile",
                                                      "ggbbb gggbg ggggg ggggg ggggg",
                                                      "rrrbb gggbg ggggg ggggg ggggg",
                                                      Side::Opponent,
                                                      {"cat", "cats", "act", "scat", "cast"}},
                                           ChangeCase{
                                               "UnprotectedTileOfTheOtherSideMustHaveChanged",
                                               "gggbg ggggg ggggg ggggg ggggg",
                                               "rrrbg ggggg ggggg ggggg ggggg",
                                               Side::Opponent,
                                               {"cat", "act"}},
                                           ChangeCase{"NoWordFits",
                                                      "ggggg ggggg ggggg ggggg ggggg",
                                                      "rgggr ggggg ggggg ggggg ggggg",
                                                      Side::Opponent,
                                                      {}},
                                           ChangeCase{"TookAProtectedTile",
                                                      "ggbbb gggbg ggggg ggggg ggggg",
                                                      "rrrrb gggbg ggggg ggggg ggggg",
                                                      std::nullopt,
                                                      {}},
                                           ChangeCase{"BothSidesMoved",
                                                      "ggggg ggggg ggggg ggggg ggggg",
                                                      "rrrgg bbbgg ggggg ggggg ggggg",
                                                      std::nullopt,
                                                      {}},
                                           ChangeCase{"UnrelatedBoards",
                                                      "bbbbb rrrrr ggggg ggggg ggggg",
                                                      "ggggg ggggg rrrrr bbbbb ggggg",
                                                      std::nullopt,
                                                      {}},
                                           ChangeCase{"NothingChanged",
                                                      "rrrgg ggggg ggggg ggggg ggggg",
                                                      "rrrgg ggggg ggggg ggggg ggggg",
                                                      std::nullopt,
                                                      {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Inference, RefusedWordsAreNoCandidatesAndAClickedWordExplainsTheMove) {
    GameRecord record(kLetters);
    record.play({"cats", Side::Opponent, Source::Inferred});
    // The position is stored after "cats", so that word belongs to the earlier board and matters
    // here only for what it refuses.
    record.setLastPosition(at("gggbg ggggg ggggg ggggg ggggg"));
    const Position after = at("bbbbg ggggg ggggg ggggg ggggg");
    // "cat" is a prefix of a played word; "cats" was played.
    EXPECT_EQ(inferMove(record, after, kCandidates).words,
              (std::vector<std::string>{"act", "scat", "cast"}));

    // The player clicked "scat" after the last board: the move is known already.
    record.play({"scat", Side::Player, Source::Clicked});
    // The word comes back in alreadyPlayed and the candidate list stays empty, so nothing is left
    // to choose or to play a second time.
    const Inference known = inferMove(record, after, kCandidates);
    ASSERT_TRUE(known.move);
    EXPECT_EQ(known.alreadyPlayed, "scat");
    EXPECT_TRUE(known.words.empty());
    // A word the other side played does not explain the player's move.
    GameRecord other(kLetters);
    // The board and the word are the same as above; only the side that played the word differs.
    other.setLastPosition(record.lastPosition());
    other.play({"scat", Side::Opponent, Source::Typed});
    EXPECT_FALSE(inferMove(other, after, kCandidates).alreadyPlayed);
}

TEST(Inference, ObservingPlaysASingleCandidateAndMovesTheLastPosition) {
    GameRecord record(kLetters);
    const Position first = at("ggggg ggggg ggggg ggggg ggggg");
    // All four changed tiles must be in the word, and "dote" is the only candidate with T, D, O
    // and E.
    const Position second = at("ggrgg rrgrg ggggg ggggg ggggg");  // T D O E
    // The T on tile 2 is already the opponent's and may be reused, so C and A fit both "cat" and
    // "act".
    const Position third = at("rrrgg rrgrg ggggg ggggg ggggg");   // C A: two fit
    // Nothing is returned, but the board is still stored: the next call needs it to compare with.
    EXPECT_FALSE(observePosition(record, first, kCandidates));    // nothing to compare with
    const auto one = observePosition(record, second, kCandidates);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->words, std::vector<std::string>{"dote"});
    EXPECT_EQ(record.played(),
              (std::vector<PlayedWord>{{"dote", Side::Opponent, Source::Inferred}}));
    const auto two = observePosition(record, third, kCandidates);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->words.size(), 2u);
    EXPECT_EQ(record.played().size(), 1u);  // the player chooses
    // The position moves on even though no word was played, so the next board is compared with
    // this one and the same change is not reported again.
    EXPECT_EQ(record.lastPosition(), third);
    // A board without owners leaves the last position as it was.
    EXPECT_FALSE(observePosition(record, std::nullopt, kCandidates));
    EXPECT_EQ(record.lastPosition(), third);
}

TEST(Inference, FitsChangeCountsRepeatedLetters) {
    // Q Q changed; two more Q may be used.
    MoveChange change{Side::Player, tileBit(10) | tileBit(11), tileBit(12) | tileBit(13)};
    const struct {
        const char* word;
        bool fits;
    } cases[] = {{"qq", true}, {"qqq", true},  {"qqqq", true}, {"qqqqq", false},
                 {"q", false}, {"qqz", false}, {"QQ", true},   {"q-q", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(fitsChange(c.word, kLetters, change), c.fits) << c.word;
    }
}

}  // namespace
}  // namespace vellicor::game
