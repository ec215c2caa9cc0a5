// The game file's text: what is written reads back, and a file cut short or garbled is refused
// with the line that is wrong.

#include <gtest/gtest.h>

#include <string>

#include "vellicor/game/game_file.h"

namespace vellicor::game {
namespace {

// Builds one small game, writes it as text and reads texts back, expecting either an equal record
// or an error. sampleGame feeds the first two tests: one pins the exact text and what is read from
// it, the other reads every shorter beginning of it. The last test uses handwritten texts. Every
// read passes kName, the 25 letters in board order that the letters line must match.
const std::string kName = "CATSZDOGEZQQQQQQQQQQQQQQQ";

// No word here is a prefix of an earlier one, so play refuses none of them.
GameRecord sampleGame() {
    GameRecord record(kName);
    record.play({"cats", Side::Player, Source::Clicked});
    record.play({"dote", Side::Opponent, Source::Inferred});
    record.play({"god", Side::Player, Source::Typed});
    record.setLastPosition(parseRoleCodes("bbbbgrrrrgggggggggggggggg"));
    return record;
}

TEST(GameFile, WhatIsWrittenReadsBack) {
    const GameRecord record = sampleGame();
    const std::string text = writeGameFile(record);
    EXPECT_EQ(text,
              "vellicor-game 1\n"
              "letters CATSZDOGEZQQQQQQQQQQQQQQQ\n"
              "position bbbbgrrrrgggggggggggggggg\n"
              "played player clicked cats\n"
              "played opponent inferred dote\n"
              "played player typed god\n"
              "end\n");
    std::string error;
    const auto back = readGameFile(text, kName, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->played(), record.played());
    EXPECT_EQ(back->lastPosition(), record.lastPosition());
    // "cat" is nowhere in the text. It is refused as a prefix of "cats", so reading must restore
    // the refusals too.
    EXPECT_TRUE(back->refuses("cat"));
    // Every word read counts as shown by the stored position.
    EXPECT_EQ(back->playedAtLastPosition(), 3u);
}

// A played line longer than the board's tiles is read, refuses nothing, and is written back as it
// was: another copy of the program may still show it, and the player may take it back.
TEST(GameFile, AWordLongerThanTheBoardIsKeptInTheFileAndRefusesNothing) {
    const std::string text =
        "vellicor-game 1\n"
        "letters CATSZDOGEZQQQQQQQQQQQQQQQ\n"
        "played player typed dogs" +
        std::string(22, 'z') +
        "\n"
        "played opponent clicked cat\n"
        "end\n";
    std::string error;
    const auto record = readGameFile(text, kName, &error);
    ASSERT_TRUE(record) << error;
    ASSERT_EQ(record->played().size(), 2u);
    EXPECT_FALSE(record->refuses("dogs"));
    EXPECT_FALSE(record->refuses("do"));
    EXPECT_TRUE(record->refuses("ca"));
    EXPECT_EQ(writeGameFile(*record), text);
}

TEST(GameFile, EveryCutShortFileIsRefused) {
    const std::string text = writeGameFile(sampleGame());
    // The lengths stop one short of the whole, so even a text lacking only its final newline must
    // fail.
    for (std::size_t length = 0; length < text.size(); ++length) {
        std::string error;
        EXPECT_FALSE(readGameFile(text.substr(0, length), kName, &error)) << length;
        EXPECT_FALSE(error.empty());
    }
}

TEST(GameFile, GarbageIsRefusedWithTheLineThatIsWrong) {
    // The BATS board is well formed but names another game; the second "end" shows that nothing
    // may follow the first.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"vellicor-game 2\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nend\n", "line 1"},
        {"\x89PNG\r\n\x1a\n", "line 1"},
        {"vellicor-game 1\nletters ABC\nend\n", "line 2"},
        {"vellicor-game 1\nletters BATSZDOGEZQQQQQQQQQQQQQQQ\nend\n", "line 2"},
        {"vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nplayed me clicked cat\nend\n",
         "line 3"},
        {"vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nplayed player clicked c4t\nend\n",
         "line 3"},
        {"vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nposition bbx\nend\n", "line 3"},
        {"vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nend\nend\n", "line 4"},
        {"vellicor-game 1\nletters CATSZDOGEZQQQQQQQQQQQQQQQ\nhello\nend\n", "line 3"},
        {"", "line 1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(readGameFile(c.text, kName, &error)) << c.text;
        // rfind from position 0 matches only at the start, so the message must open with the line.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace vellicor::game
