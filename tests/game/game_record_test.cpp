// A game's record: the prefix rule, undo, and the name a board gives its game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellicor/game/game_record.h"

namespace vellicor::game {
namespace {

// Checks which words a game refuses after each change to its list of played words. Two played
// words can refuse the same prefix, so undo and removal must lift only the refusals that no
// remaining word still causes. The record also counts how many of its words the last position
// already shows, and that count has to follow removals and the taking over of another record's
// position. The closing tests cover the game's name, made from the tiles' letters, and the text
// names of sides and sources.
TEST(RefusedWords, APlayedWordAndItsPrefixesAreRefusedButLongerWordsAreNot) {
    RefusedWords refused;
    refused.add("cats");
    refused.add("Dog");
    // "act" has the letters of "cat" and "scat" contains it, but neither begins a played word. The
    // empty string begins every word and is still not refused.
    const struct {
        const char* word;
        bool refused;
    } cases[] = {
        {"cats", true}, {"cat", true},     {"ca", true},    {"c", true},
        {"CAT", true},  {"catsup", false}, {"act", false},  {"scat", false},
        {"dog", true},  {"do", true},      {"dogs", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refused.refuses(c.word), c.refused) << c.word;
    }
}

// A word takes each tile once, so no move has more letters than the board has tiles: a longer
// "played" word (a slip of typing, a file written by hand) must not hide the real moves it begins
// with. It is kept as said, once.
TEST(GameRecord, AWordLongerThanTheBoardRefusesNoneOfItsPrefixes) {
    const struct {
        std::size_t letters;
        bool prefixesRefused;
    } cases[] = {{24, true}, {25, true}, {26, false}, {60'000, false}};
    for (const auto& c : cases) {
        GameRecord record("CATSZDOGEZQQQQQQQQQQQQQQQ");
        const std::string word = "dogs" + std::string(c.letters - 4, 'z');
        EXPECT_TRUE(record.play({word, Side::Player, Source::Typed})) << c.letters;
        EXPECT_FALSE(record.play({word, Side::Opponent, Source::Typed})) << c.letters;
        EXPECT_EQ(record.played().size(), 1u) << c.letters;
        for (const char* prefix : {"dogs", "dog", "do"})
            EXPECT_EQ(record.refuses(prefix), c.prefixesRefused) << c.letters << " " << prefix;
        EXPECT_EQ(record.play({"dog", Side::Opponent, Source::Clicked}), !c.prefixesRefused)
            << c.letters;
    }
}

TEST(GameRecord, UndoTakesBackOnlyTheLastWordAndWhatItAloneRefused) {
    GameRecord record("CATSZDOGEZQQQQQQQQQQQQQQQ");
    EXPECT_TRUE(record.play({"cat", Side::Player, Source::Clicked}));
    // "cats" is allowed after "cat" because refusal reaches only shorter beginnings. It is stored
    // in lower case, as the check on played() shows.
    EXPECT_TRUE(record.play({"Cats", Side::Opponent, Source::Inferred}));
    EXPECT_FALSE(record.play({"ca", Side::Player, Source::Typed}));  // refused: a prefix
    ASSERT_EQ(record.played().size(), 2u);
    EXPECT_EQ(record.played()[1].word, "cats");

    const auto last = record.undo();
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, (PlayedWord{"cats", Side::Opponent, Source::Inferred}));
    EXPECT_FALSE(record.refuses("cats"));
    EXPECT_TRUE(record.refuses("cat"));  // still played, with its own prefixes
    EXPECT_TRUE(record.refuses("ca"));
    ASSERT_TRUE(record.undo());
    EXPECT_FALSE(record.refuses("c"));
    // With both words taken back, undo on the empty record returns nothing.
    EXPECT_FALSE(record.undo());
}

TEST(GameRecord, AnyPlayedWordCanBeRemovedAndTheWordsSettledByTheLastBoardFollow) {
    const struct {
        std::size_t index;
        std::vector<std::string> left;
        std::size_t settled;  // how many of those the last board shows
        bool catRefused;
    } cases[] = {
        {0, {"cats", "dog"}, 1, true},  // "cat" is still a prefix of "cats"
        {1, {"cat", "dog"}, 1, true},
        {2, {"cat", "cats"}, 2, true},
        {3, {"cat", "cats", "dog"}, 2, true},  // no such word: nothing changes
    };
    for (const auto& c : cases) {
        GameRecord record("CATSZDOGEZQQQQQQQQQQQQQQQ");
        record.play({"cat", Side::Player, Source::Clicked});
        record.play({"cats", Side::Opponent, Source::Inferred});
        // The two words so far now count as shown by the last board, and "dog" comes after them.
        // Removing index 0 or 1 therefore lowers the count from 2 to 1, while removing index 2
        // leaves it at 2.
        record.settlePlayed();
        record.play({"dog", Side::Player, Source::Clicked});
        const auto taken = record.remove(c.index);
        EXPECT_EQ(taken.has_value(), c.index < 3) << c.index;
        std::vector<std::string> left;
        for (const PlayedWord& word : record.played()) {
            left.push_back(word.word);
        }
        EXPECT_EQ(left, c.left) << c.index;
        EXPECT_EQ(record.playedAtLastPosition(), c.settled) << c.index;
        EXPECT_EQ(record.refuses("cat"), c.catRefused) << c.index;
        // "dog" alone refuses "do", so only removing index 2 frees it.
        EXPECT_EQ(record.refuses("do"), c.index != 2) << c.index;
    }
    GameRecord record("CATSZDOGEZQQQQQQQQQQQQQQQ");
    record.play({"cats", Side::Player, Source::Clicked});
    record.play({"dog", Side::Player, Source::Clicked});
    ASSERT_TRUE(record.remove(0));
    EXPECT_FALSE(record.refuses("cat"));  // only the removed word refused it
}

TEST(GameRecord, AStoredCopyTakesTheLastBoardAndWhoseMoveItWasFromTheCopySeen) {
    GameRecord seen("CATSZDOGEZQQQQQQQQQQQQQQQ");
    seen.play({"cat", Side::Player, Source::Clicked});
    seen.setLastPosition(Position{tileBit(0), tileBit(5)});
    seen.setToMove(Side::Opponent);
    GameRecord stored("CATSZDOGEZQQQQQQQQQQQQQQQ");  // as read back from a file
    stored.play({"cat", Side::Player, Source::Clicked});
    stored.play({"dog", Side::Opponent, Source::Typed});  // another program's word since
    stored.keepLastPositionOf(seen);
    EXPECT_EQ(stored.lastPosition(), seen.lastPosition());
    // Only "cat" was in the record that saw the board. "dog" stays in the list but must not count
    // as shown, or a move made since that board would pass for an old one.
    EXPECT_EQ(stored.playedAtLastPosition(), 1u);
    EXPECT_EQ(stored.toMove(), Side::Opponent);
}

TEST(GameRecord, ABoardNamesItsGameByItsLettersOnlyWhenEveryTileHasOne) {
    std::vector<std::string> letters(25, "q");
    letters[0] = "C";
    EXPECT_EQ(gameName(letters), "C" + std::string(24, 'Q'));
    // An empty text, two letters, a digit and a two-byte UTF-8 letter: a tile must hold exactly
    // one letter from A to Z. The bad text sits on the last tile, so a check that stops early
    // would miss it.
    for (const std::string bad : {"", "QU", "1", "\xc3\xa9"}) {
        std::vector<std::string> broken = letters;
        broken[24] = bad;
        EXPECT_FALSE(gameName(broken)) << bad;
    }
    EXPECT_FALSE(gameName(std::vector<std::string>(24, "A")));
}

TEST(GameRecord, NamesOfSidesAndSourcesReadBack) {
    for (const Side side : {Side::Player, Side::Opponent}) {
        EXPECT_EQ(parseSideName(sideName(side)), side);
    }
    for (const Source source : {Source::Clicked, Source::Inferred, Source::Typed}) {
        EXPECT_EQ(parseSourceName(sourceName(source)), source);
    }
    // Names are matched with their case: sideName's own text reads back, "Player" does not.
    EXPECT_FALSE(parseSideName("Player"));
    EXPECT_FALSE(parseSourceName("guessed"));
}

}  // namespace
}  // namespace vellicor::game
