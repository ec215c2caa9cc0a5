// The arena's outside-engine player: the engine run through vellicor-scan --engine plays every
// move as the engine called directly does at the same node budget on one thread, so a match
// between them and the same opponent ends the same; a program that does not answer in the
// protocol passes, and a description it cannot run gives no player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match.h"
#include "outside_engine.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor::arena {
namespace {

constexpr const char* kOutside =
    "cmd:nodes=2000:" VELLICOR_SCAN_BINARY " --engine --words " VELLICOR_RESOURCES_DIR;

// What a game shows of its moves and end.
std::vector<std::string> movesOf(const GameResult& game) {
    std::vector<std::string> moves;
    for (const MoveRecord& move : game.moves) {
        moves.push_back((move.side == Side::Player ? "player " : "opponent ") +
                        (move.choice.pass ? std::string("pass") : move.choice.word) + ' ' +
                        std::to_string(move.choice.used));
    }
    moves.push_back("end " + std::to_string(game.firstTiles) + '-' +
                    std::to_string(game.secondTiles) + ' ' + game.illegal);
    return moves;
}

class OutsideEngineTest : public ::testing::Test {
  protected:
    OutsideEngineTest() : words(VELLICOR_RESOURCES_DIR, bundledWordImage()) {
        boards = seededBoards(1, 3, std::vector<double>(26, 1.0));
        for (const StartBoard& board : boards)
            lexicons.push_back(words.lexicon(board.letters));
    }

    std::vector<GameResult> match(const char* first, int jobs) {
        return playMatch(
            boards, lexicons, [first] { return makeArenaPlayer(first); },
            [] { return makeArenaPlayer("ranking"); }, jobs);
    }

    engine::MatchWords words;
    std::vector<StartBoard> boards;
    std::vector<BoardLexicon> lexicons;
};

TEST_F(OutsideEngineTest, PlaysAsTheEngineCalledDirectlyAtTheSameNodeBudget) {
    const std::vector<GameResult> direct = match("engine:nodes=2000", 2);
    const std::vector<GameResult> outside = match(kOutside, 2);
    ASSERT_EQ(outside.size(), direct.size());
    std::size_t engineMoves = 0;
    for (std::size_t game = 0; game < direct.size(); ++game) {
        EXPECT_EQ(movesOf(outside[game]), movesOf(direct[game])) << "game " << game;
        EXPECT_TRUE(direct[game].illegal.empty());
        engineMoves += direct[game].moves.size() / 2;
    }
    EXPECT_GT(engineMoves, direct.size());  // the games are more than a move each
}

TEST_F(OutsideEngineTest, AProgramThatDoesNotAnswerInTheProtocolPasses) {
    Turn turn;
    turn.lexicon = &lexicons.front();
    turn.position = boards.front().position;
    for (const char* program : {"cmd:nodes=100:true", "cmd:nodes=100:echo hello"}) {
        const auto player = makeArenaPlayer(program);
        ASSERT_NE(player, nullptr) << program;
        EXPECT_TRUE(player->choose(turn).pass) << program;
    }
}

TEST(OutsideEngineDescription, NeedsABudgetAndACommand) {
    for (const char* description :
         {"cmd:", "cmd:nodes=100", "cmd:nodes=100:", "cmd:nodes=0:true", "cmd:fast:true",
          "cmd:threads=2:true", "outside:nodes=100:true"}) {
        EXPECT_EQ(makeArenaPlayer(description), nullptr) << description;
    }
}

}  // namespace
}  // namespace vellicor::arena
