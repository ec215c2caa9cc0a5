// Boards prepared ahead (Session::prepare) and shown in their game's order (showPrepared) are
// answered as the session answers them shown directly: the same words, moves, replies, moves read
// and played words, whatever the game's played words refuse by then. And the rows copied out of a
// session (Session::rows()) read as the session reads them, after the session and the session
// that prepared the board have gone.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "../support/temp_folder.h"
#include "vellicor/session/answer_rows.h"
#include "vellicor/session/board_after_move.h"
#include "vellicor/session/json_report.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"

namespace vellicor {
namespace {

using testing::TempFolder;

constexpr std::string_view kLetters = "KEGCNTIEKDARRSLTYZPDCPKFT";

// Thousands of words over the board's letters, and the prefixes of some: many moves, replies
// among them, and played words whose prefixes are words too.
std::string manyWords(std::size_t count) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> tile(0, kLetters.size() - 1);
    std::uniform_int_distribution<int> length(2, 9);
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word;
        for (int n = length(random); n > 0; --n)
            word += static_cast<char>(kLetters[tile(random)] - 'A' + 'a');
        list += word + '\n';
        if (i % 5 == 0 && word.size() > 3)
            list += word.substr(0, word.size() - 1) + '\n';
    }
    return list;
}

// What a front end can see of the answer: the whole report as the command-line tool prints it,
// the table's rows with their scores, and the game's lines.
std::string seen(const Session& session) {
    std::string all = jsonLine(reportOf(session, {std::nullopt, true, false}));
    for (std::size_t i = 0; i < session.rowCount(); ++i) {
        const Row row = session.row(i);
        all += row.word.word + ' ' + std::to_string(row.word.score) +
               (row.move && row.move->opponentCanWin ? " !" : "") + '\n';
    }
    all += session.gameLine() + '\n' + session.turnLine() + '\n';
    for (const std::string& choice : session.choices())
        all += choice + ' ';
    if (const game::GameRecord* record = session.game()) {
        for (const game::PlayedWord& word : record->played())
            all += word.word + ' ';
    }
    return all;
}

// One step of a game, done alike in both sessions.
struct Board {
    std::string owners;  // role codes; empty: the owners are not known
    bool hole = false;   // a tile lifted: the board names no game
};
struct AfterBest {
    std::size_t row;  // the player plays this row's move and the opponent its reply
};
struct Click {
    std::size_t row;
};
using Step = std::variant<Board, AfterBest, Click>;

struct PreparedCase {
    const char* name;
    std::vector<Step> steps;
    std::size_t repliesSearched = 20;
    // The first board's best replies given as played: the words the replies are searched among
    // lose their best.
    bool typeBestReplies = false;
    // The replies searched by the sessions that prepare the boards, when not as many.
    std::optional<std::size_t> repliesPrepared{};
};

class PreparedBoards : public ::testing::TestWithParam<PreparedCase> {
  protected:
    PreparedBoards() { lists.write("words.txt", manyWords(4000)); }

    std::unique_ptr<Session> loaded(std::vector<std::string> typed = {},
                                    std::optional<std::size_t> replies = {}) const {
        SessionSettings settings;
        settings.repliesSearched = replies.value_or(GetParam().repliesSearched);
        settings.typedWords = std::move(typed);
        auto session = std::make_unique<Session>(SessionHooks{}, std::move(settings));
        session->loadDictionary(lists.path());
        return session;
    }

    // The best replies to the first board's moves.
    std::vector<std::string> bestReplies() const {
        const auto probe = loaded();
        probe->showBoard(typedBoard(kLetters, parseRoleCodes(std::string(kTiles, 'g')).value()));
        std::vector<std::string> replies;
        for (std::size_t i = 0; i < probe->moveCount() && replies.size() < 8; ++i) {
            if (const auto reply = probe->move(i).reply)
                replies.push_back(reply->word);
        }
        return replies;
    }

    TempFolder lists;
};

reading::Board boardOf(const Board& step) {
    reading::Board board =
        step.owners.empty() ? typedBoard(kLetters, std::array<int, kTiles>{2, 1, 1, 0, 2, 1, 1, 2})
                            : typedBoard(kLetters, parseRoleCodes(step.owners).value());
    if (step.hole) {
        board.tiles[7].hole = true;
        board.tiles[7].letter = ' ';
    }
    return board;
}

TEST_P(PreparedBoards, AnswerAsTheBoardsShownDirectly) {
    const std::vector<std::string> typed =
        GetParam().typeBestReplies ? bestReplies() : std::vector<std::string>{};
    ASSERT_TRUE(!GetParam().typeBestReplies || !typed.empty());
    const auto direct = loaded(typed);
    const auto shown = loaded(typed);
    std::optional<reading::Board> last;
    for (const Step& step : GetParam().steps) {
        std::optional<reading::Board> board;
        if (const auto* given = std::get_if<Board>(&step)) {
            board = boardOf(*given);
        } else if (const auto* best = std::get_if<AfterBest>(&step)) {
            ASSERT_TRUE(last && direct->moveCount() > best->row);
            const MoveAnswer move = direct->move(best->row);
            board = boardAfterMove(*last, std::vector<int>(move.play.tiles), Side::Player);
            if (move.reply)
                board = boardAfterMove(*board, std::vector<int>(move.reply->tiles), Side::Opponent);
        } else {
            const std::size_t row = std::get<Click>(step).row;
            ASSERT_EQ(direct->playRow(row), shown->playRow(row));
        }
        if (board) {
            // Prepared by a session of its own, gone before the board is shown.
            auto preparer = loaded({}, GetParam().repliesPrepared);
            PreparedBoard prepared = preparer->prepare(*board, std::nullopt);
            preparer.reset();
            direct->showBoard(*board);
            shown->showPrepared(std::move(prepared));
            last = board;
        }
        ASSERT_EQ(seen(*shown), seen(*direct)) << "after step " << step.index();
    }
    EXPECT_FALSE(seen(*direct).empty());
}

const std::string kOpen(kTiles, 'g');

INSTANTIATE_TEST_SUITE_P(
    Games, PreparedBoards,
    ::testing::Values(
        PreparedCase{"TheFirstBoardOfAGame", {Board{kOpen}}},
        PreparedCase{"MovesReadFromTheBoardBefore",
                     {Board{kOpen}, AfterBest{0}, AfterBest{0}, AfterBest{3}, AfterBest{0}}},
        PreparedCase{"ClickedRowsAndTheirPrefixesLeave",
                     {Board{kOpen}, Click{0}, Click{2}, AfterBest{0}, Click{0}, AfterBest{1}}},
        PreparedCase{"PlayedWordsThatWereTheBestReplies",
                     {Board{kOpen}, AfterBest{0}, AfterBest{0}},
                     20,
                     true},
        PreparedCase{"EveryMoveReplied", {Board{kOpen}, AfterBest{0}, Click{1}}, 100000, true},
        PreparedCase{"NoReplies", {Board{kOpen}, AfterBest{0}}, 0},
        PreparedCase{"PreparedWithMoreReplies", {Board{kOpen}, AfterBest{0}}, 20, true, 60},
        PreparedCase{"PreparedWithFewerReplies", {Board{kOpen}, AfterBest{0}}, 20, false, 5},
        PreparedCase{"OwnersNotKnownThenKnown", {Board{""}, Board{kOpen}, Board{""}}},
        PreparedCase{"ABoardNamingNoGameBetween",
                     {Board{kOpen}, Board{kOpen, true}, AfterBest{0}, Board{kOpen}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A B C unclaimed, 11 tiles each: after "ad" (A and the player's own D), only "bc" would end the
// game with the opponent ahead, and the game has it played. The board prepared without the game
// marks "ad"; shown in the game it must not, as shown directly.
TEST(PreparedMarks, AWordTheGameRefusesWinsNothing) {
    TempFolder lists;
    lists.write("words.txt", "ad\nbc\n");
    const reading::Board board = typedBoard("ABCDQQQQQQQQQQQQQQQQQQQQQ",
                                            parseRoleCodes("gggbrrrrrrrrrrrbbbbbbbbbb").value());
    const auto markOfAd = [](const Session& session) {
        for (std::size_t i = 0; i < session.moveCount(); ++i) {
            if (session.move(i).play.word == "ad")
                return std::optional<bool>(session.move(i).opponentCanWin);
        }
        return std::optional<bool>();
    };
    Session preparer({}, {.repliesSearched = 0});
    preparer.loadDictionary(lists.path());
    Session fresh({}, {.repliesSearched = 0});
    fresh.loadDictionary(lists.path());
    fresh.showPrepared(preparer.prepare(board, std::nullopt));
    EXPECT_EQ(markOfAd(fresh), std::optional<bool>(true));

    Session inGame({}, {.repliesSearched = 0, .typedWords = {"bc"}});
    inGame.loadDictionary(lists.path());
    inGame.showPrepared(preparer.prepare(board, std::nullopt));
    EXPECT_EQ(markOfAd(inGame), std::optional<bool>(false));
    Session direct({}, {.repliesSearched = 0, .typedWords = {"bc"}});
    direct.loadDictionary(lists.path());
    direct.showBoard(board);
    EXPECT_EQ(markOfAd(direct), std::optional<bool>(false));
}

// The rows copied out stay as they were when copied, and readable after the session and the
// session that prepared the board are gone.
TEST(AnswerRows, ReadAsTheSessionDidWhenTheyWereCopied) {
    TempFolder lists;
    lists.write("words.txt", manyWords(500));
    const ReportOptions options{std::nullopt, true, false};
    auto preparer = std::make_unique<Session>();
    preparer->loadDictionary(lists.path());
    auto session = std::make_unique<Session>();
    session->showPrepared(
        preparer->prepare(typedBoard(kLetters, parseRoleCodes(kOpen).value()), std::nullopt));
    preparer.reset();
    const std::string whole = jsonLine(reportOf(*session, options));
    BoardReport report = reportWithoutRows(*session, options);
    const AnswerRows rows = session->rows();
    ASSERT_GT(rows.moveCount(), 0u);
    ASSERT_TRUE(session->playRow(0));  // the session goes on; the copy does not
    session.reset();
    addRows(report, rows, options);
    EXPECT_EQ(jsonLine(report), whole);
}

// The line written from a report without its rows and the rows read in place (the session's, or
// copied out), whole or handed on as it is written, is the line of the whole report: the same
// words and moves, cut alike, null moves where the owners are not known.
struct RowsCase {
    const char* name;
    std::optional<std::string> owners;  // role codes; empty: not known; none: no board shown
    ReportOptions options;
    std::vector<std::string> holds{};  // pieces the whole line holds: what the case is there for
};

void PrintTo(const RowsCase& test, std::ostream* out) {
    *out << test.name;
}

class ReportRowsLine : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ReportRowsLine, IsTheLineOfTheWholeReport) {
    TempFolder lists;
    lists.write("words.txt", manyWords(500));
    Session session;
    session.loadDictionary(lists.path());
    const RowsCase& test = GetParam();
    if (test.owners)
        session.showBoard(boardOf(Board{*test.owners}));
    const std::string whole = jsonLine(reportOf(session, test.options));
    for (const std::string& piece : test.holds)
        EXPECT_NE(whole.find(piece), std::string::npos) << piece;
    if (test.owners && test.options.moves && !test.owners->empty()) {
        ASSERT_GT(session.moveCount(), 3u);  // more than the cut
    }
    const BoardReport report = reportWithoutRows(session, test.options);
    EXPECT_EQ(jsonLine(report, ReportRows(session, test.options)), whole);
    const AnswerRows copied = session.rows();
    EXPECT_EQ(jsonLine(report, ReportRows(copied, test.options)), whole);
    std::string sunk;
    JsonWriter json([&sunk](std::string_view piece) { sunk += piece; });
    writeJsonLine(json, report, ReportRows(session, test.options));
    json.flush();
    EXPECT_EQ(sunk, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ReportRowsLine,
    ::testing::Values(RowsCase{"EveryMove", kOpen, {std::nullopt, true, false}},
                      RowsCase{"CutToThree", kOpen, {3, true, false}},
                      // One tile left open among unprotected ones: moves that end the game, won
                      // or lost, with no reply, and protected tiles counted after them.
                      RowsCase{"NearTheEnd",
                               "grbrbrbrbrbrbrbrbrbrbrbrb",
                               {std::nullopt, true, false},
                               {R"("wins": true)", R"("reply": null)", R"("playerProtected": 1)"}},
                      RowsCase{"CutToNone", kOpen, {0, true, false}},
                      RowsCase{"WordsWithoutMoves", kOpen, {std::nullopt, false, false}},
                      RowsCase{"OwnersNotKnown", std::string(), {std::nullopt, true, false}},
                      RowsCase{"NoBoardShown", std::nullopt, {std::nullopt, true, false}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vellicor
