// The Monte-Carlo tree search as a player: whole games under the full rules with no move the rules
// refuse (the prefix rule along the tree's lines, the tiles each move says it uses), the same game
// every time at a node budget, and the descriptions it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match.h"
#include "outside_engine.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor::arena {
namespace {

// Every move of a game and its end, for comparing two games.
std::vector<std::string> movesOf(const GameResult& game) {
    std::vector<std::string> moves;
    for (const MoveRecord& move : game.moves) {
        moves.push_back((move.choice.pass ? std::string("pass") : move.choice.word) + ' ' +
                        std::to_string(move.choice.used));
    }
    moves.push_back("end " + std::to_string(game.firstTiles) + '-' +
                    std::to_string(game.secondTiles));
    return moves;
}

class TreeSearchPlayerTest : public ::testing::Test {
  protected:
    TreeSearchPlayerTest() : words(VELLICOR_RESOURCES_DIR, bundledWordImage()) {
        // Letters alike, as the real boards: long games, where words are refused by the dozen.
        boards = seededBoards(3, 2, std::vector<double>(26, 1.0));
        for (const StartBoard& board : boards) {
            lexicons.push_back(words.lexicon(board.letters));
        }
    }

    std::vector<GameResult> match(const char* first, const char* second) {
        return playMatch(
            boards, lexicons, [first] { return makeArenaPlayer(first); },
            [second] { return makeArenaPlayer(second); }, 2);
    }

    engine::MatchWords words;
    std::vector<StartBoard> boards;
    std::vector<BoardLexicon> lexicons;
};

TEST_F(TreeSearchPlayerTest, PlaysWholeGamesWithOnlyLegalMovesTheSameEveryTime) {
    // Against the alpha-beta engine, so that both kinds of search meet the prefix rule.
    const std::vector<GameResult> games = match("mcts:nodes=20000", "engine:nodes=5000");
    const std::vector<GameResult> again = match("mcts:nodes=20000", "engine:nodes=5000");
    ASSERT_EQ(games.size(), 4u);
    ASSERT_EQ(again.size(), games.size());
    std::size_t played = 0;
    for (std::size_t game = 0; game < games.size(); ++game) {
        EXPECT_EQ(games[game].illegal, "") << "game " << game;
        EXPECT_EQ(movesOf(again[game]), movesOf(games[game])) << "game " << game;
        for (const MoveRecord& move : games[game].moves) {
            const bool treeMoved = (move.side == Side::Player) == games[game].firstMovesFirst;
            played += treeMoved && !move.choice.pass ? 1 : 0;
        }
    }
    EXPECT_GT(played, 4 * games.size());  // the tree search played, not only passed
}

struct DescriptionCase {
    const char* description;
    bool known;
};

TEST(TreeSearchDescription, TakesABudgetAndItsOwnConstantsOnly) {
    const std::vector<DescriptionCase> cases = {
        {"mcts:0.2s", true},
        {"mcts:nodes=1000", true},
        {"mcts:nodes=1000,exploration=80,scale=900,temperature=200,tempo=-30", true},
        {"mcts:", true},  // the engine's default budget
        {"mcts:nodes=0", false},
        {"mcts:exploration=0", false},
        {"mcts:nodes=1000,threads=2", false},  // one thread only
        {"engine:nodes=1000,exploration=80", false},
        {"mcts:fast", false},
    };
    for (const DescriptionCase& c : cases) {
        EXPECT_EQ(makeArenaPlayer(c.description) != nullptr, c.known) << c.description;
    }
}

}  // namespace
}  // namespace vellicor::arena
