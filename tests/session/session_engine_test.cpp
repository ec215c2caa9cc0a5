// The engine reached through the session: a think in line or on the session's thread gives the
// same answer at a fixed node budget, a stop ends it with the answer so far, and a think about a
// board that is no longer shown is dropped; the verdict in plain words.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "session_owner.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"

namespace vellicor {
namespace {

using testing::Owner;
using testing::TempFolder;

struct VerdictCase {
    const char* name;
    EngineAnswer answer;
    std::string text;
};

EngineAnswer answerWith(EngineVerdict verdict, int plies, double evaluation,
                        Side side = Side::Player) {
    EngineAnswer answer;
    answer.side = side;
    answer.verdict = verdict;
    answer.plies = plies;
    answer.evaluation = evaluation;
    return answer;
}

class VerdictText : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictText, SaysTheVerdictInPlainWords) {
    EXPECT_EQ(verdictText(GetParam().answer), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictText,
    ::testing::Values(
        VerdictCase{"WinAtOnce", answerWith(EngineVerdict::Win, 1, 103), "wins with this move"},
        // Five plies are the mover's three moves and the other side's two.
        VerdictCase{"WinInThree", answerWith(EngineVerdict::Win, 5, 101),
                    "wins in 3 whatever the opponent plays"},
        VerdictCase{"OpponentsWin", answerWith(EngineVerdict::Win, 3, 101, Side::Opponent),
                    "wins in 2 whatever you play"},
        VerdictCase{"Loss", answerWith(EngineVerdict::Loss, 2, -105), "every move loses"},
        VerdictCase{"Draw", answerWith(EngineVerdict::Draw, 4, 0), "a draw with best play"},
        VerdictCase{"Ahead", answerWith(EngineVerdict::None, 0, 4.4),
                    "ahead by about 4 tiles with best play"},
        VerdictCase{"BehindByOne", answerWith(EngineVerdict::None, 0, -0.6),
                    "behind by about 1 tile with best play"},
        VerdictCase{"Even", answerWith(EngineVerdict::None, 0, 0.4), "even with best play"},
        // An end the search sees without a proof: said, but not as a certainty.
        VerdictCase{"WonEndUnproven", answerWith(EngineVerdict::None, 0, 102),
                    "heading for a win by about 2 tiles"}),
    [](const auto& test) { return std::string(test.param.name); });

constexpr std::string_view kWords = "cat\ncats\nact\nscat\ntacos\ncoat\ncoats\nascot\nstoa\n";
// A word over the three unclaimed tiles ends the game with the player ahead.
constexpr std::string_view kEndLetters = "CATSOCATSOCATSOCATSOCATSO";
constexpr std::string_view kEndOwners = "gggbbbbbbbbbbbbrrrrrrrrrr";
// Open: many moves, no quick end.
const Position kOpen{tileBit(3) | tileBit(9), tileBit(12) | tileBit(20)};

// A budget of nodes alone (0: none, only a stop ends the think), one thread.
ThinkSettings nodeBudget(std::uint64_t nodes) {
    ThinkSettings budget;
    budget.seconds = 0;
    budget.nodes = nodes;
    return budget;
}

Position owners(std::string_view codes) {
    return parseRoleCodes(codes).value();
}

// What the answer shows, to compare two answers.
struct Shown {
    std::vector<std::string> line;  // "side word tiles player-opponent", the move first
    std::string verdict;
    int plies = 0;
    double evaluation = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::string playText(const EnginePlay& play) {
    std::string text = play.side == Side::Player ? "player " : "opponent ";
    text += play.pass ? "pass" : play.play.word;
    for (const int tile : play.play.tiles)
        text += ' ' + tileName(tile);
    return text + ' ' + std::to_string(play.play.playerTiles) + '-' +
           std::to_string(play.play.opponentTiles);
}

Shown shown(const EngineAnswer& answer) {
    Shown s;
    for (const EnginePlay& play : answer.line)
        s.line.push_back(playText(play));
    s.verdict = verdictText(answer);
    s.plies = answer.plies;
    s.evaluation = answer.evaluation;
    s.depth = answer.depth;
    s.nodes = answer.nodes;
    return s;
}

// Every word of the line lies on its tiles, the sides take turns from the side thought for, and
// the move is the line's first.
void expectPlayable(const EngineAnswer& answer, const Session& session) {
    Side side = answer.side;
    for (const EnginePlay& play : answer.line) {
        EXPECT_EQ(play.side, side);
        side = otherSide(side);
        if (play.pass)
            continue;
        std::string spelled;
        for (const int tile : play.play.tiles)
            spelled += static_cast<char>(std::tolower(session.letter(tile)));
        EXPECT_EQ(spelled, play.play.word);
        ASSERT_FALSE(play.words.empty());
        EXPECT_EQ(play.words.front(), play.play.word);
    }
    if (answer.move) {
        ASSERT_FALSE(answer.line.empty());
        EXPECT_EQ(playText(*answer.move), playText(answer.line.front()));
    }
}

class SessionEngine : public ::testing::Test {
  protected:
    SessionEngine() { lists.write("words.txt", kWords); }

    // The answer of a session that thinks in line, after steps.
    Shown inLine(std::string_view letters, const Position& position, const ThinkSettings& budget,
                 const std::function<void(Session&)>& steps = {}) {
        Session session;
        session.loadDictionary(lists.path());
        session.showBoard(typedBoard(letters, position));
        if (steps)
            steps(session);
        EXPECT_TRUE(session.think(budget));
        EXPECT_TRUE(session.engineAnswer() && session.engineAnswer()->done);
        return session.engineAnswer() ? shown(*session.engineAnswer()) : Shown{};
    }

    // A session with the wake hook, its dictionary loaded.
    std::unique_ptr<Session> aside() {
        auto session = std::make_unique<Session>(owner.hooks());
        session->loadDictionary(lists.path());
        session->waitForDictionary();
        return session;
    }

    TempFolder lists;
    Owner owner;
};

TEST_F(SessionEngine, ThinksInLineAboutAForcedWinAndShowsItsMove) {
    Session::Hooks hooks;
    hooks.thought = [&] { ++owner.thoughts; };
    Session session(hooks);
    session.loadDictionary(lists.path());
    session.showBoard(typedBoard(kEndLetters, owners(kEndOwners)));
    ASSERT_TRUE(session.think(nodeBudget(20'000)));
    EXPECT_FALSE(session.thinking());
    ASSERT_TRUE(session.engineAnswer());
    const EngineAnswer& answer = *session.engineAnswer();
    EXPECT_TRUE(answer.done);
    EXPECT_GE(owner.thoughts, 1);
    EXPECT_EQ(answer.verdict, EngineVerdict::Win);
    EXPECT_EQ(answer.plies, 1);
    EXPECT_EQ(verdictText(answer), "wins with this move");
    ASSERT_TRUE(answer.move);
    // It takes the three unclaimed tiles (and whatever more it can): the game ends, won.
    const Placement& play = answer.move->play;
    EXPECT_EQ(play.playerTiles + play.opponentTiles, kTiles);
    EXPECT_GT(play.playerTiles, play.opponentTiles);
    for (const int unclaimed : {0, 1, 2})
        EXPECT_NE(std::find(play.tiles.begin(), play.tiles.end(), unclaimed), play.tiles.end());
    expectPlayable(answer, session);
}

// Letters that spell nothing, the sides equal: neither can do better than two passes.
TEST_F(SessionEngine, ADrawReachesTheAnswerInPlainWords) {
    Session session{Session::Hooks{}};
    session.loadDictionary(lists.path());
    session.showBoard(typedBoard("QQQQQQQQQQQQQQQQQQQQQQQQQ", owners("gbbbbbbbbbbbbrrrrrrrrrrrr")));
    ASSERT_TRUE(session.think(nodeBudget(20'000)));
    ASSERT_TRUE(session.engineAnswer());
    const EngineAnswer& answer = *session.engineAnswer();
    EXPECT_EQ(answer.verdict, EngineVerdict::Draw);
    EXPECT_EQ(verdictText(answer), "a draw with best play");
    EXPECT_FALSE(answer.move);  // the pass
}

TEST_F(SessionEngine, ThinksOnItsThreadAsInLineAtAFixedNodeBudget) {
    const ThinkSettings budget = nodeBudget(30'000);
    const auto session = aside();
    session->showBoard(typedBoard(kEndLetters, kOpen));
    ASSERT_TRUE(session->think(budget));
    EXPECT_TRUE(session->thinking());
    owner.awaitThinkEnd(*session);
    ASSERT_TRUE(session->engineAnswer());
    EXPECT_TRUE(session->engineAnswer()->done);
    EXPECT_GE(owner.thoughts, 1);
    expectPlayable(*session->engineAnswer(), *session);
    EXPECT_GT(session->engineAnswer()->line.size(), 1u);
    EXPECT_EQ(shown(*session->engineAnswer()), inLine(kEndLetters, kOpen, budget));
}

TEST_F(SessionEngine, AStoppedThinkEndsWithTheBestMoveSoFar) {
    const auto session = aside();
    session->showBoard(typedBoard(kEndLetters, kOpen));
    ASSERT_TRUE(session->think(nodeBudget(0)));  // no budget: only the stop ends it
    session->stopThinking();
    owner.awaitThinkEnd(*session);
    ASSERT_TRUE(session->engineAnswer());
    EXPECT_TRUE(session->engineAnswer()->done);
    EXPECT_TRUE(session->engineAnswer()->move);
}

struct Change {
    const char* name;
    std::function<void(Session&)> step;
    bool dropsTheThink;
};

class SessionEngineChanges : public SessionEngine, public ::testing::WithParamInterface<Change> {};

// The think about the board before is dropped, and what it still hands over is ignored: the next
// think's answer is the one a fresh session gives for the board as it is now.
TEST_P(SessionEngineChanges, AThinkLastsAsLongAsItsBoard) {
    const Change& change = GetParam();
    const auto session = aside();
    session->showBoard(typedBoard(kEndLetters, kOpen));
    ASSERT_TRUE(session->think(nodeBudget(0)));
    change.step(*session);
    EXPECT_EQ(session->thinking(), !change.dropsTheThink);
    if (change.dropsTheThink) {
        EXPECT_FALSE(session->engineAnswer());
    }

    const ThinkSettings budget = nodeBudget(20'000);
    ASSERT_TRUE(session->think(budget));
    owner.awaitThinkEnd(*session);
    ASSERT_TRUE(session->engineAnswer());
    EXPECT_EQ(shown(*session->engineAnswer()), inLine(kEndLetters, kOpen, budget, change.step));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEngineChanges,
    ::testing::Values(
        Change{"AnotherBoard",
               [](Session& s) { s.showBoard(typedBoard(kEndLetters, owners(kEndOwners))); }, true},
        Change{"ACorrection", [](Session& s) { ASSERT_TRUE(s.correctLetter(0, 'S')); }, true},
        Change{"APlayedRow", [](Session& s) { ASSERT_TRUE(s.playRow(0)); }, true},
        Change{"TheSameBoardAgain", [](Session& s) { s.showBoard(typedBoard(kEndLetters, kOpen)); },
               false}),
    [](const auto& test) { return std::string(test.param.name); });

// A session that lists nothing (the engine protocol's) works out no words or moves, yet its engine
// answers as a listing session's does: the engine gathers the board's words itself, and the words
// typed for the game still refuse themselves.
struct EngineOnlyCase {
    const char* name;
    const char* owners;
    std::vector<std::string> typed;
};

class EngineOnly : public SessionEngine, public ::testing::WithParamInterface<EngineOnlyCase> {};

TEST_P(EngineOnly, ListsNothingAndThinksAsASessionThatLists) {
    const EngineOnlyCase& board = GetParam();
    const ThinkSettings budget = nodeBudget(20'000);
    const auto answerOf = [&](bool listing) {
        Session session({}, {.typedWords = board.typed, .listsAnswers = listing});
        session.loadDictionary(this->lists.path());
        session.showBoard(typedBoard(kEndLetters, owners(board.owners)));
        EXPECT_EQ(session.rowCount() > 0, listing);
        EXPECT_EQ(session.wordCount() > 0, listing);
        EXPECT_TRUE(session.think(budget));
        EXPECT_TRUE(session.engineAnswer() && session.engineAnswer()->done);
        return session.engineAnswer() ? shown(*session.engineAnswer()) : Shown{};
    };
    const Shown listing = answerOf(true);
    EXPECT_FALSE(listing.line.empty());
    EXPECT_EQ(answerOf(false), listing);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, EngineOnly,
    ::testing::Values(
        EngineOnlyCase{"AnOpenBoard", "gggbgggggbggrgggggggrgggg", {}},
        EngineOnlyCase{"AForcedWin", kEndOwners.data(), {}},
        EngineOnlyCase{"AnOpenBoardWithTypedWords", "gggbgggggbggrgggggggrgggg", {"cats", "coat"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SessionEngine, ThinksOnlyAboutABoardWithOwnersAndInLineOnlyWithABudget) {
    Session session;
    EXPECT_FALSE(session.think({}));  // no dictionary, no board
    session.loadDictionary(lists.path());
    EXPECT_FALSE(session.think({}));
    session.showBoard(typedBoard(kEndLetters, std::array<int, kTiles>{}));
    EXPECT_FALSE(session.think({}));  // owners unknown
    session.showBoard(typedBoard(kEndLetters, kOpen));
    EXPECT_FALSE(session.think(nodeBudget(0)));  // would never end
    EXPECT_FALSE(session.engineAnswer());
    EXPECT_TRUE(session.think(nodeBudget(1'000)));
    EXPECT_TRUE(session.engineAnswer());
}

}  // namespace
}  // namespace vellicor
