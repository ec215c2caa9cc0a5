// A program's memory of its games over shared game files: the words that other programs play in
// the same game meanwhile are kept, a board is still compared with the one this program saw last,
// and a storage that fails leaves the run with every word played in it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "vellicor/game/game_memory.h"
#include "vellicor/platform/game_file_storage.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using game::GameMemory;

// Twenty-five letters, one for each role code in the boards below: C, A, T sit at 0 to 2 and D, O,
// G at 5 to 7.
const std::string kGame = "CATSZDOGEZQQQQQQQQQQQQQQQ";
const Position kStart = *parseRoleCodes("ggggggggggggggggggggggggg");
// Differs from kStart only at indexes 0 to 2, the tiles that spell "cat" in kGame.
const Position kCatTaken = *parseRoleCodes("bbbgggggggggggggggggggggg");

std::vector<std::string> playedIn(const game::GameRecord& record) {
    std::vector<std::string> words;
    for (const game::PlayedWord& word : record.played())
        words.push_back(word.word);
    return words;
}

// The lambda holds its own copy of the list, so it can still be called after this function has
// returned.
GameMemory::Candidates some(std::vector<std::string> words) {
    return [words] { return words; };
}

class GameMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array rather
        // than a pointer to a literal.
        char pattern[] = "/tmp/vellicor-memory-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "games";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    fs::path folder;
};

// The words the letters spell are a walk over the whole dictionary: a board the same as the last
// one asks for none (each activation of the window reads the newest picture again), unless a word
// typed since is to be checked against it.
struct AskCase {
    const char* name;
    std::optional<game::Source> playedSince;  // a word played between the two boards
    Position second;
    bool asked;
};

class CandidatesAsked : public ::testing::TestWithParam<AskCase> {};

TEST_P(CandidatesAsked, OnlyWhenTheTurnNeedsThem) {
    GameMemory memory(nullptr);
    int asked = 0;
    const GameMemory::Candidates counting = [&asked] {
        ++asked;
        return std::vector<std::string>{"cat"};
    };
    memory.observe(kGame, kStart, counting);
    ASSERT_EQ(asked, 0);  // a game's first board has nothing to be compared with
    if (GetParam().playedSince) {
        ASSERT_TRUE(memory.play("cat", Side::Player, *GetParam().playedSince));
    }
    memory.observe(kGame, GetParam().second, counting);
    EXPECT_EQ(asked, GetParam().asked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CandidatesAsked,
    ::testing::Values(AskCase{"TheSameBoardAgain", std::nullopt, kStart, false},
                      AskCase{"TheSameBoardAfterAClick", game::Source::Clicked, kStart, false},
                      AskCase{"TheSameBoardAfterATypedWord", game::Source::Typed, kStart, true},
                      AskCase{"AnotherBoard", std::nullopt, kCatTaken, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GameMemoryTest, EachProgramKeepsTheWordsTheOthersPlayedMeanwhile) {
    // Two storages and two memories over one folder play the part of two programs that share
    // nothing but the files.
    GameFileStorage appFiles(folder);
    GameFileStorage toolFiles(folder);
    GameMemory app(&appFiles);
    GameMemory tool(&toolFiles);
    // Both look at the game before either plays, so the app's first view of it cannot hold "dog".
    app.observe(kGame, kStart, some({}));
    tool.observe(kGame, kStart, some({}));

    EXPECT_TRUE(tool.play("dog", Side::Opponent, game::Source::Typed));
    EXPECT_TRUE(app.play("cat", Side::Player, game::Source::Clicked));
    // "do" begins "dog", which only the tool played, so the refusal depends on the app having
    // taken up that word.
    EXPECT_FALSE(app.play("do", Side::Player, game::Source::Clicked));  // refused by now

    const std::vector<std::string> both{"dog", "cat"};
    EXPECT_EQ(playedIn(*app.current()), both);
    // A fresh storage has to read the file, so this checks what was stored and not what the app
    // remembers.
    EXPECT_EQ(playedIn(GameFileStorage(folder).load(kGame).record), both);
    EXPECT_TRUE(app.problem().empty()) << app.problem();
}

TEST_F(GameMemoryTest, AClickedWordExplainsTheNextBoardThoughTheGameIsReadAfresh) {
    GameFileStorage files(folder);
    GameMemory app(&files);
    app.observe(kGame, kStart, some({}));
    ASSERT_TRUE(app.play("cat", Side::Player, game::Source::Clicked));

    // "cat" and "act" use the same three tiles, so the board alone cannot tell them apart; the
    // clicked word decides.
    const GameMemory::Observation seen = app.observe(kGame, kCatTaken, some({"cat", "act"}));
    ASSERT_TRUE(seen.turn && seen.turn->since);
    const std::vector<game::TurnMove> clicked{{Side::Player, game::Knowledge::Played, {"cat"}}};
    EXPECT_EQ(*seen.turn->since, clicked);
    // Explaining the board with "cat" must not record the word a second time.
    EXPECT_EQ(playedIn(*app.current()), std::vector<std::string>{"cat"});
    EXPECT_EQ(app.current()->toMove(), Side::Opponent);
}

TEST_F(GameMemoryTest, AnyPlayedWordCanBeTakenBackThoughAnotherProgramPlayedSince) {
    GameFileStorage files(folder);
    GameMemory app(&files);
    GameMemory tool(&files);
    app.observe(kGame, kStart, some({}));
    tool.observe(kGame, kStart, some({}));
    ASSERT_TRUE(app.play("cat", Side::Player, game::Source::Clicked));
    ASSERT_TRUE(app.play("dog", Side::Opponent, game::Source::Inferred));
    ASSERT_TRUE(tool.play("ox", Side::Player, game::Source::Typed));  // the app has not seen it
    // Index 0 is "cat" in the app's list of two and in the stored list of three; "ox" must survive
    // the removal.
    const auto taken = app.remove(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->word, "cat");
    EXPECT_EQ(playedIn(GameFileStorage(folder).load(kGame).record),
              (std::vector<std::string>{"dog", "ox"}));
    // Two words are left, so index 5 is out of range and gives an empty result.
    EXPECT_FALSE(app.remove(5));
}

TEST_F(GameMemoryTest, AStorageThatFailsLeavesTheRunWithEveryWordPlayedInIt) {
    std::ofstream(root / "blocked") << "not a folder";
    GameFileStorage files(root / "blocked/games");
    GameMemory app(&files);
    app.observe(kGame, kStart, some({}));
    // Playing still succeeds when nothing can be stored; the failure is told through problem()
    // instead.
    EXPECT_TRUE(app.play("cat", Side::Player, game::Source::Clicked));
    EXPECT_TRUE(app.play("dog", Side::Opponent, game::Source::Clicked));
    EXPECT_EQ(playedIn(*app.current()), (std::vector<std::string>{"cat", "dog"}));
    EXPECT_NE(app.problem().find("cannot be written"), std::string::npos) << app.problem();
    ASSERT_TRUE(app.undo());
    EXPECT_EQ(playedIn(*app.current()), std::vector<std::string>{"cat"});
}

}  // namespace
}  // namespace vellicor
