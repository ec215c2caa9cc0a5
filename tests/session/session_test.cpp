// Session: the answer to a board (words, moves, replies), the player's corrections and played
// rows, the move read from the game's last board, the memory behind the storage, and how the
// session's threads hand their work to the owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "session_owner.h"
#include "vellicor/session/json_report.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/words/word_image.h"

namespace vellicor {
namespace {

using testing::Owner;
using testing::TempFolder;

// C2 A2 T1 S0 D1 O2 G0, the rest class 0: cat 5, dots 4, dog 3, xx 0.
constexpr std::string_view kCatLetters = "CATSDOGXXXXXXXXXXXXXXXXXX";
constexpr std::array<int, kTiles> kCatClasses{2, 2, 1, 0, 1, 2};

Position owners(std::string_view codes) {
    return parseRoleCodes(codes).value();
}

using Rows = std::vector<std::pair<std::string, int>>;

Rows rowsOf(const Session& session) {
    Rows rows;
    for (std::size_t i = 0; i < session.rowCount(); ++i) {
        const Row row = session.row(i);
        rows.emplace_back(row.word.word, row.word.score);
    }
    return rows;
}

// The row that lists word, rowCount() when none does.
std::size_t rowOf(const Session& session, std::string_view word) {
    std::size_t row = 0;
    while (row < session.rowCount() && session.row(row).word.word != word)
        ++row;
    return row;
}

std::vector<std::string> sortedWords(const Session& session) {
    std::vector<std::string> words;
    for (const auto& [word, score] : rowsOf(session))
        words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

class SessionTest : public ::testing::Test {
  protected:
    // Loaded in loadDictionary itself: a session without a wake hook starts no thread.
    void load(std::string_view words) {
        lists.write("words.txt", words);
        session.loadDictionary(lists.path());
        ASSERT_TRUE(session.dictionaryLoaded());
    }

    TempFolder lists;
    Session session;
};

TEST_F(SessionTest, ListsTheWordsScoringAboveZeroBestFirst) {
    load("xx\ndog\ncat\ndots\n");
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    EXPECT_FALSE(session.knowsOwners());
    EXPECT_EQ(rowsOf(session), (Rows{{"cat", 5}, {"dots", 4}, {"dog", 3}}));

    session.showBoard(typedBoard(std::string(kTiles, 'Q'), kCatClasses));
    EXPECT_EQ(session.rowCount(), 0u);
}

// A word image alone gives the words its list would; a damaged one gives none and says so.
TEST(SessionWordImage, AnswersAsTheListItWasMadeFrom) {
    const std::string list = "xx\ndog\ncat\ndots\n";
    const std::optional<std::vector<std::byte>> image = makeWordImage(list);
    ASSERT_TRUE(image);
    Session fromImage;
    ASSERT_TRUE(fromImage.loadWordImage(*image));
    EXPECT_TRUE(fromImage.dictionaryLoaded());
    fromImage.showBoard(typedBoard(kCatLetters, kCatClasses));
    EXPECT_EQ(rowsOf(fromImage), (Rows{{"cat", 5}, {"dots", 4}, {"dog", 3}}));

    std::vector<std::byte> damaged = *image;
    damaged[damaged.size() / 2] ^= std::byte{0x5A};
    Session fromDamaged;
    EXPECT_FALSE(fromDamaged.loadWordImage(damaged));
    EXPECT_FALSE(fromDamaged.dictionaryLoaded());
}

// The scores are the search's own: a second board's search leaves the first one's rows alone.
TEST_F(SessionTest, RowsKeepTheirScoresWhateverTheNextSearchGives) {
    load("cat\n");
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    const Row first = session.row(0);
    Session other;
    other.loadDictionary(lists.path());
    other.showBoard(typedBoard(kCatLetters, std::array<int, kTiles>{1, 1, 1}));
    EXPECT_EQ(other.row(0).word.score, 3);
    EXPECT_EQ(session.row(0).word.score, first.word.score);
    EXPECT_EQ(first.word.score, 5);
}

TEST_F(SessionTest, APlayedRowLeavesWithItsDuplicatesAndPrefixesUntilUndone) {
    load("cat\ndog\ncat\ncats\nca\n");
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    const Rows all{{"cat", 5}, {"cat", 5}, {"cats", 5}, {"ca", 4}, {"dog", 3}};
    ASSERT_EQ(rowsOf(session), all);

    ASSERT_TRUE(session.playRow(0));
    EXPECT_EQ(rowsOf(session), (Rows{{"cats", 5}, {"dog", 3}}));
    ASSERT_NE(session.game(), nullptr);
    ASSERT_EQ(session.game()->played().size(), 1u);
    EXPECT_EQ(session.game()->played().front().word, "cat");
    EXPECT_FALSE(session.playRow(2));

    // The same game on a new search refuses them too.
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    EXPECT_EQ(rowsOf(session), (Rows{{"cats", 5}, {"dog", 3}}));

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(session.gameLine(), "CAT is listed again.");
    EXPECT_EQ(rowsOf(session), all);
    EXPECT_FALSE(session.undo());
}

TEST_F(SessionTest, ACorrectedTileSpellsItsLetterUntilTheNextBoard) {
    load("cat\ncats\n");
    reading::Board board = typedBoard("CATXXXXXXXXXXXXXXXXXXXXXX", kCatClasses);
    board.tiles[3].confident = false;
    session.showBoard(board);
    ASSERT_EQ(sortedWords(session), std::vector<std::string>{"cat"});
    EXPECT_TRUE(session.unsure(3));

    struct BadCorrection {
        int tile;
        char letter;
    };
    for (const BadCorrection bad : {BadCorrection{-1, 'S'}, {kTiles, 'S'}, {3, 's'}, {3, '@'}})
        EXPECT_FALSE(session.correctLetter(bad.tile, bad.letter)) << bad.tile << bad.letter;
    ASSERT_TRUE(session.correctLetter(3, 'S'));
    EXPECT_EQ(session.letter(3), 'S');
    EXPECT_FALSE(session.unsure(3));
    EXPECT_TRUE(session.corrected(3));
    EXPECT_EQ(sortedWords(session), (std::vector<std::string>{"cat", "cats"}));
    // The game is the one the letters as read name: the correction makes it no other game.
    EXPECT_EQ(session.game()->name(), "CATXXXXXXXXXXXXXXXXXXXXXX");

    session.showBoard(board);
    EXPECT_EQ(session.letter(3), 'X');
    EXPECT_TRUE(session.unsure(3));
}

TEST(SessionWithoutBoard, RefusesCorrectionsAndRows) {
    Session session;
    EXPECT_FALSE(session.correctLetter(0, 'A'));
    EXPECT_FALSE(session.playRow(0));
    EXPECT_EQ(session.letter(0), 0);
    EXPECT_EQ(session.rowCount(), 0u);
    EXPECT_EQ(session.game(), nullptr);
    EXPECT_EQ(session.gameLine(), "");
}

// With owners the rows are moves: the game's refused words leave them, and the opponent is not
// answered with one either.
TEST_F(SessionTest, RefusedWordsLeaveTheMovesAndTheReplies) {
    lists.write("words.txt", "cat\ncats\ndog\ndogs\ngod\n");
    Session refusing({}, {.typedWords = {"cats", "dogs"}});
    refusing.loadDictionary(lists.path());
    refusing.showBoard(typedBoard(kCatLetters, owners(std::string(kTiles, 'g'))));
    ASSERT_TRUE(refusing.knowsOwners());
    // CAT and DOG go with CATS and DOGS, their prefixes; unrefused, CATS would answer GOD.
    ASSERT_EQ(sortedWords(refusing), std::vector<std::string>{"god"});
    const MoveAnswer god = refusing.move(0);
    EXPECT_TRUE(god.replySearched);
    EXPECT_FALSE(god.reply && (god.reply->word == "cats" || god.reply->word == "dogs"))
        << god.reply->word;
}

// A click plays a word that the replies found before it may name: none of them names it after.
TEST_F(SessionTest, APlayedWordIsNoLongerAnyMovesReply) {
    load("cat\ncats\ndog\ndogs\ngod\n");
    session.showBoard(typedBoard(kCatLetters, owners(std::string(kTiles, 'g'))));
    std::optional<std::string> answer;
    for (std::size_t i = 0; i < session.moveCount() && !answer; ++i) {
        if (session.move(i).reply)
            answer = session.move(i).reply->word;
    }
    ASSERT_TRUE(answer);
    const std::size_t row = rowOf(session, *answer);
    ASSERT_LT(row, session.rowCount()) << *answer;

    ASSERT_TRUE(session.playRow(row));
    for (std::size_t i = 0; i < session.moveCount(); ++i) {
        const MoveAnswer move = session.move(i);
        // The word itself or a prefix of it: the game refuses both.
        EXPECT_FALSE(move.reply && answer->rfind(move.reply->word, 0) == 0)
            << move.play.word << " is still answered with " << move.reply->word;
    }
}

// Two boards of one game: the tiles that changed hands tell whose move it was and which words
// it may have been.
struct InferenceCase {
    const char* name;
    const char* words;
    std::string gameLine;
    std::vector<std::string> choices;
    std::vector<std::string> playedAfter;
};

class SessionInference : public SessionTest, public ::testing::WithParamInterface<InferenceCase> {};

TEST_P(SessionInference, ReadsTheMoveFromTheGamesLastBoard) {
    load(GetParam().words);
    session.showBoard(typedBoard(kCatLetters, owners(std::string(kTiles, 'g'))));
    EXPECT_FALSE(session.lastTurn());
    // The opponent took C, A and T.
    session.showBoard(typedBoard(kCatLetters, owners("rrr" + std::string(kTiles - 3, 'g'))));
    ASSERT_TRUE(session.lastTurn());
    const game::Turn& turn = *session.lastTurn();
    EXPECT_EQ(turn.since.has_value(),
              !GetParam().choices.empty() || !GetParam().playedAfter.empty());
    if (turn.since) {
        ASSERT_EQ(turn.since->size(), 1u);
        EXPECT_EQ(turn.since->front().by, Side::Opponent);
        EXPECT_EQ(session.turnLine(), "Your move");
    }
    EXPECT_EQ(session.gameLine(), GetParam().gameLine);
    EXPECT_EQ(session.choices(), GetParam().choices);
    std::vector<std::string> played;
    for (const game::PlayedWord& word : session.game()->played())
        played.push_back(word.word);
    EXPECT_EQ(played, GetParam().playedAfter);
    const std::vector<std::string> words = sortedWords(session);
    for (const std::string& word : played)
        EXPECT_EQ(std::count(words.begin(), words.end(), word), 0) << word;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SessionInference,
    ::testing::Values(
        InferenceCase{"OneWordFits", "cat\ndog\n", "The opponent played CAT.", {}, {"cat"}},
        InferenceCase{"SeveralFit",
                      "cat\nact\ndog\n",
                      "Which word was the opponent's move? Click it below.",
                      {"cat", "act"},
                      {}},
        InferenceCase{"NoneFits",
                      "dog\n",
                      "The last move cannot be read: No move, nor a move and its reply, with "
                      "words the game allows explains the change since the last board.",
                      {},
                      {}}),
    [](const auto& test) { return std::string(test.param.name); });

// The usual turns: the player clicks a word and takes a screenshot of it alone (the opponent's
// turn), then one after the opponent's reply (the player's); a played word can be taken back
// wherever it stands in the game.
TEST_F(SessionTest, AClickedWordAndTheOpponentsReplyAreTheTurnsAndWhoseMoveItIsFollows) {
    load("cat\ndog\ntoe\n");
    const std::string rest(kTiles - 7, 'g');
    session.showBoard(typedBoard(kCatLetters, owners("ggggggg" + rest)));
    EXPECT_EQ(session.turnLine(), "");
    ASSERT_TRUE(session.playRow(rowOf(session, "cat")));

    session.showBoard(typedBoard(kCatLetters, owners("bbbgggg" + rest)));
    EXPECT_EQ(session.gameLine(), "You played CAT.");
    EXPECT_EQ(session.turnLine(), "Waiting for the opponent: take a screenshot after their move");

    session.showBoard(typedBoard(kCatLetters, owners("bbbgrrr" + rest)));
    EXPECT_EQ(session.gameLine(), "The opponent played DOG.");
    EXPECT_EQ(session.turnLine(), "Your move");
    const auto played = [&] {
        std::vector<std::string> words;
        for (const game::PlayedWord& word : session.game()->played())
            words.push_back(word.word);
        return words;
    };
    EXPECT_EQ(played(), (std::vector<std::string>{"cat", "dog"}));
    const std::vector<std::string> listed = sortedWords(session);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "dog"), 0);

    const auto taken = session.removePlayed(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->word, "cat");
    EXPECT_EQ(session.gameLine(), "CAT is listed again.");
    EXPECT_EQ(played(), std::vector<std::string>{"dog"});
    EXPECT_FALSE(session.removePlayed(1));
}

// A click is the player's move: the opponent's turn from then on, also when the window reads the
// same picture again before the next screenshot, which then shows the word and its reply.
TEST_F(SessionTest, AfterAClickItIsTheOpponentsTurnUntilTheNextBoardShowsTheMoves) {
    load("cat\ndog\ncot\n");
    const std::string rest(kTiles - 7, 'g');
    session.showBoard(typedBoard(kCatLetters, owners("ggggggg" + rest)));
    session.showBoard(typedBoard(kCatLetters, owners("ggggrrr" + rest)));
    ASSERT_EQ(session.gameLine(), "The opponent played DOG.");
    ASSERT_EQ(session.turnLine(), "Your move");
    ASSERT_TRUE(session.playRow(rowOf(session, "cat")));
    EXPECT_EQ(session.turnLine(), "Waiting for the opponent: take a screenshot after their move");

    session.showBoard(typedBoard(kCatLetters, owners("ggggrrr" + rest)));
    EXPECT_EQ(session.turnLine(), "Waiting for the opponent: take a screenshot after their move");
    EXPECT_EQ(session.gameLine(), "The opponent played DOG.");

    // C A T, then the opponent's C O T took C and T back.
    session.showBoard(typedBoard(kCatLetters, owners("rbrgrrr" + rest)));
    EXPECT_EQ(session.gameLine(), "You played CAT. The opponent played COT.");
    ASSERT_TRUE(session.lastTurn() && session.lastTurn()->since);
    EXPECT_TRUE(session.lastTurn()->contradicted.empty());
    EXPECT_EQ(session.turnLine(), "Your move");
}

// The player's CAT (or ACT) retaken by the opponent's ACT (or CAT): choosing the reply leaves one
// word for the player's move, which is played with it.
TEST_F(SessionTest, ChoosingTheReplyPlaysThePlayersMoveThatOnlyOneWordFitsWithIt) {
    load("cat\nact\ndog\n");
    const std::string rest(kTiles - 7, 'g');
    session.showBoard(typedBoard(kCatLetters, owners("ggggggg" + rest)));
    session.showBoard(typedBoard(kCatLetters, owners("ggggrrr" + rest)));
    ASSERT_EQ(session.turnLine(), "Your move");
    session.showBoard(typedBoard(kCatLetters, owners("rrrgrrr" + rest)));
    EXPECT_EQ(session.gameLine(),
              "Your move was one of CAT, ACT. Which word was the opponent's "
              "move? Click it below.");
    ASSERT_TRUE(session.choose("act"));
    EXPECT_EQ(session.gameLine(), "You played CAT. The opponent played ACT.");
    std::vector<std::string> played;
    for (const game::PlayedWord& word : session.game()->played())
        played.push_back(word.word);
    EXPECT_EQ(played, (std::vector<std::string>{"dog", "cat", "act"}));
    EXPECT_TRUE(sortedWords(session).empty());
}

// A board with no unclaimed tile ends the game: the turn line says who won, with the tiles, in
// place of whose move it is (the opponent's last move would make it the player's), and the table
// offers no move; the moves stay for the command line's answer.
struct EndCase {
    const char* name;
    std::string before;  // the game's board before, empty: none
    std::string codes;
    std::string turnLine;
};

class SessionEnd : public SessionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEnd, SaysWhoWonAndListsNoMove) {
    const EndCase& c = GetParam();
    load("cat\ndog\ncot\n");
    if (!c.before.empty())
        session.showBoard(typedBoard(kCatLetters, owners(c.before)));
    session.showBoard(typedBoard(kCatLetters, owners(c.codes)));
    EXPECT_EQ(session.turnLine(), c.turnLine);
    EXPECT_GT(session.moveCount(), 0u);
    if (session.gameOver()) {
        EXPECT_EQ(session.rowCount(), 0u);
        EXPECT_FALSE(session.playRow(0));
    } else {
        EXPECT_EQ(session.rowCount(), session.moveCount());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SessionEnd,
    ::testing::Values(
        EndCase{"PlayerAhead", "", "rrr" + std::string(14, 'b') + std::string(8, 'r'),
                "The game is over: you won, 14 tiles to 11."},
        EndCase{"OpponentAhead", "", "rrr" + std::string(11, 'b') + std::string(11, 'r'),
                "The game is over: the opponent won, 11 tiles to 14."},
        // The opponent's CAT took the last tiles: "Your move" before the game's end was judged.
        EndCase{"OpponentTookTheLastTiles", "ggg" + std::string(11, 'b') + std::string(11, 'r'),
                "rrr" + std::string(11, 'b') + std::string(11, 'r'),
                "The game is over: the opponent won, 11 tiles to 14."},
        EndCase{"OneTileUnclaimed", "gggg" + std::string(10, 'b') + std::string(11, 'r'),
                "rrrg" + std::string(10, 'b') + std::string(11, 'r'), "Your move"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SessionTest, ChoosingAmongTheCandidatesPlaysOne) {
    load("cat\nact\ndog\n");
    session.showBoard(typedBoard(kCatLetters, owners(std::string(kTiles, 'g'))));
    const reading::Board after = typedBoard(kCatLetters, owners("rrr" + std::string(22, 'g')));
    session.showBoard(after);
    ASSERT_EQ(session.choices().size(), 2u);
    EXPECT_FALSE(session.choose("dog"));
    ASSERT_TRUE(session.choose("act"));
    EXPECT_EQ(session.gameLine(), "The opponent played ACT.");
    EXPECT_TRUE(session.choices().empty());
    EXPECT_EQ(sortedWords(session), (std::vector<std::string>{"cat", "dog"}));

    // The same board again (the window activated once more): what was said stands.
    session.showBoard(after);
    EXPECT_EQ(session.gameLine(), "The opponent played ACT.");
    ASSERT_TRUE(session.lastTurn() && session.lastTurn()->since);
    EXPECT_TRUE(session.lastTurn()->since->empty());  // nothing changed since
}

// A storage whose writes can be made to fail.
class MemoryStorage : public game::GameStorage {
  public:
    game::LoadedGame load(const std::string& name) override {
        const auto found = stored.find(name);
        return {found != stored.end() ? found->second : game::GameRecord(name), {}};
    }
    game::UpdatedGame update(const std::string& name, const Change& change) override {
        game::GameRecord record = load(name).record;
        if (!change(record))
            return {std::move(record), false, {}, {}};
        if (failing)
            return {std::nullopt, false, "cannot write " + name + ": the disk is full.", {}};
        stored.insert_or_assign(name, record);
        return {std::move(record), true, {}, {}};
    }

    std::map<std::string, game::GameRecord> stored;
    bool failing = false;
};

TEST_F(SessionTest, PlayedWordsReachTheStorageAndAFailedWriteIsSaid) {
    load("cat\ndog\n");
    MemoryStorage storage;
    session.rememberGamesIn(&storage);
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    ASSERT_TRUE(session.playRow(0));
    ASSERT_EQ(storage.stored.count(std::string(kCatLetters)), 1u);
    EXPECT_EQ(storage.stored.at(std::string(kCatLetters)).played().size(), 1u);
    EXPECT_EQ(session.memoryProblem(), "");

    storage.failing = true;
    ASSERT_TRUE(session.playRow(0));
    EXPECT_EQ(session.memoryProblem(),
              "cannot write " + std::string(kCatLetters) + ": the disk is full.");
    EXPECT_EQ(session.gameLine(), "Played words cannot be remembered. " + session.memoryProblem());
    // The run goes on with what it could not store.
    EXPECT_EQ(session.game()->played().size(), 2u);

    // A second session sees the stored game, and the words typed for every game.
    Session later({}, Session::Settings{.typedWords = {"dots"}});
    later.loadDictionary(lists.path());
    later.rememberGamesIn(&storage);
    later.showBoard(typedBoard(kCatLetters, kCatClasses));
    std::vector<std::string> played;
    for (const game::PlayedWord& word : later.game()->played())
        played.push_back(word.word);
    EXPECT_EQ(played, (std::vector<std::string>{"cat", "dots"}));

    // What could not be stored reaches the storage with the first write that succeeds.
    storage.failing = false;
    later.showBoard(typedBoard(kCatLetters, owners(std::string(kTiles, 'g'))));
    EXPECT_EQ(later.memoryProblem(), "");
    EXPECT_EQ(storage.stored.at(std::string(kCatLetters)).played().size(), 2u);
}

// Two sessions on one game in one storage, as two windows (or two tabs of the web page) are: what
// one plays or takes back reaches the other when it reads the game again, and only then.
struct RereadCase {
    const char* name;
    std::function<void(Session& mine, Session& other, MemoryStorage& storage)> elsewhere;
    bool changed;
    std::vector<std::string> listed;  // by mine, after it read the game again

    friend void PrintTo(const RereadCase& c, std::ostream* out) { *out << c.name; }
};

class RereadGame : public SessionTest, public ::testing::WithParamInterface<RereadCase> {};

TEST_P(RereadGame, TakesInWhatTheOtherSessionPlayedOrTookBack) {
    load("cat\ndog\nact\n");
    MemoryStorage storage;
    session.rememberGamesIn(&storage);
    Session other;
    other.loadDictionary(lists.path());
    other.rememberGamesIn(&storage);
    session.showBoard(typedBoard(kCatLetters, kCatClasses));
    other.showBoard(typedBoard(kCatLetters, kCatClasses));
    ASSERT_EQ(sortedWords(session), (std::vector<std::string>{"act", "cat", "dog"}));

    GetParam().elsewhere(session, other, storage);
    EXPECT_EQ(session.rereadGame(), GetParam().changed);
    EXPECT_EQ(sortedWords(session), GetParam().listed);
    EXPECT_FALSE(session.rereadGame());  // taken in once
}

INSTANTIATE_TEST_SUITE_P(
    Elsewhere, RereadGame,
    ::testing::Values(
        RereadCase{"NothingChanged",
                   [](Session&, Session&, MemoryStorage&) {},
                   false,
                   {"act", "cat", "dog"}},
        RereadCase{
            "AWordPlayed",
            [](Session&, Session& other, MemoryStorage&) { other.playRow(rowOf(other, "dog")); },
            true,
            {"act", "cat"}},
        RereadCase{"AWordPlayedAndTakenBack",
                   [](Session&, Session& other, MemoryStorage&) {
                       other.playRow(rowOf(other, "dog"));
                       other.undo();
                   },
                   false,
                   {"act", "cat", "dog"}},
        RereadCase{"MyWordTakenBack",
                   [](Session& mine, Session& other, MemoryStorage&) {
                       mine.playRow(rowOf(mine, "cat"));
                       other.rereadGame();
                       other.undo();
                   },
                   true,
                   {"act", "cat", "dog"}},
        RereadCase{"AWordPlayedAfterMine",
                   [](Session& mine, Session& other, MemoryStorage&) {
                       mine.playRow(rowOf(mine, "cat"));
                       other.playRow(rowOf(other, "dog"));
                   },
                   true,
                   {"act"}},
        // Mine holds a word that its storage refused: the next write that succeeds stores it.
        RereadCase{"NotWhileMyWordIsUnstored",
                   [](Session& mine, Session&, MemoryStorage& storage) {
                       storage.failing = true;
                       mine.playRow(rowOf(mine, "cat"));
                   },
                   false,
                   {"act", "dog"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Words whose moves all have replies on a board the opponent mostly holds.
constexpr std::string_view kMoveWords = "cat\ncats\nact\nscat\ntacos\ncoat\ncoats\nascot\nstoa\n";
constexpr std::string_view kMoveLettersA = "CATSOCATSOCATSOCATSOCATSO";
constexpr std::string_view kMoveLettersB = "SCATOSCATOSCATOSCATOSCATO";
const Position kMostlyOpponent{tileBit(3), kAllTiles & ~tileBit(3) & ~0x3Fu};

struct MoveRow {
    std::string word;
    bool replySearched;
    std::string reply;
    friend bool operator==(const MoveRow&, const MoveRow&) = default;
};

std::vector<MoveRow> movesOf(const Session& session) {
    std::vector<MoveRow> rows;
    for (std::size_t i = 0; i < session.moveCount(); ++i) {
        const MoveAnswer move = session.move(i);
        rows.push_back({move.play.word, move.replySearched, move.reply ? move.reply->word : ""});
    }
    return rows;
}

class SessionThreads : public ::testing::Test {
  protected:
    SessionThreads() { lists.write("words.txt", kMoveWords); }

    // The moves of a session that searches every reply in line.
    std::vector<MoveRow> inLine(std::string_view letters, std::size_t replies = 20) {
        Session waiting({}, {.repliesSearched = replies});
        waiting.loadDictionary(lists.path());
        waiting.showBoard(typedBoard(letters, kMostlyOpponent));
        return movesOf(waiting);
    }

    TempFolder lists;
    Owner owner;
};

TEST_F(SessionThreads, TheLoadRunsAsideAndABoardShownMeanwhileIsAnsweredAtItsEnd) {
    Session session(owner.hooks());
    session.loadDictionary(lists.path());
    session.showBoard(typedBoard(kMoveLettersA, kMostlyOpponent));
    owner.awaitWakes(1);
    session.deliver();
    EXPECT_TRUE(session.dictionaryLoaded());
    EXPECT_GE(owner.changes, 1);
    EXPECT_EQ(movesOf(session), inLine(kMoveLettersA));
    ASSERT_NE(session.game(), nullptr);
}

// A word list of thousands of words over the board's letters: more candidates than one slice of
// the ranking takes, and replies that reach the game's end on a board with few tiles unclaimed.
std::string manyWords(std::string_view letters, std::size_t count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> tile(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(2, 9);
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        for (int n = length(random); n > 0; --n)
            list += static_cast<char>(letters[tile(random)] - 'A' + 'a');
        list += '\n';
    }
    return list;
}

struct WholeMove {
    std::string word;
    std::vector<int> tiles;
    std::string reply;
    std::vector<int> replyTiles;
    friend bool operator==(const WholeMove&, const WholeMove&) = default;
};

std::vector<WholeMove> wholeMovesOf(const Session& session) {
    std::vector<WholeMove> rows;
    for (std::size_t i = 0; i < session.moveCount(); ++i) {
        const MoveAnswer move = session.move(i);
        rows.push_back({move.play.word, move.play.tiles, move.reply ? move.reply->word : "-",
                        move.reply ? move.reply->tiles : std::vector<int>{}});
    }
    return rows;
}

// Boards of many moves over manyWords(kManyMovesLetters, kManyMovesWords), for these owners.
constexpr std::string_view kManyMovesLetters = "KEGCNTIEKDARRSLTYZPDCPKFT";
constexpr std::size_t kManyMovesWords = 16000;
constexpr const char* kManyMovesOwners[] = {
    "ggggggggggggggggggggggggg",  // the first move: nothing claimed
    "rRrgbbrbgrbbbbgrgggbggggg",
    "rRrbbbrbbrbbbbbrrrgbrbbrr",  // two tiles unclaimed: replies that end the game
};

TEST_F(SessionThreads, MovesSearchedOnEveryCoreAreThoseOfOneCoreInTheSameOrder) {
    constexpr std::string_view kLetters = kManyMovesLetters;
    lists.write("words.txt", manyWords(kLetters, kManyMovesWords));
    for (const char* codes : kManyMovesOwners) {
        SessionSettings settings;
        settings.repliesSearched = 40;
        Session threaded(owner.hooks(), settings);
        threaded.loadDictionary(lists.path());
        threaded.waitForDictionary();
        threaded.showBoard(typedBoard(kLetters, parseRoleCodes(codes).value()));
        Session inLine({}, settings);
        inLine.loadDictionary(lists.path());
        inLine.showBoard(typedBoard(kLetters, parseRoleCodes(codes).value()));
        // Enough moves that the team ranks and replies them (a small answer stays in line).
        ASSERT_GT(inLine.moveCount(), 5000u) << codes;
        EXPECT_EQ(wholeMovesOf(threaded), wholeMovesOf(inLine)) << codes;
    }
}

// A front end done with a board lets the helpers go (the tool, before its last report); the
// session's next board starts new ones and is answered as on one core. One session each shows
// the boards in turn, as one game.
TEST_F(SessionThreads, HelpersLetGoAfterABoardAreStartedAgainForTheNext) {
    lists.write("words.txt", manyWords(kManyMovesLetters, kManyMovesWords));
    SessionSettings settings;
    settings.repliesSearched = 40;
    Session threaded(owner.hooks(), settings);
    threaded.loadDictionary(lists.path());
    threaded.waitForDictionary();
    threaded.releaseHelpers();  // before any helper started: nothing to let go
    Session inLine({}, settings);
    inLine.loadDictionary(lists.path());
    for (const char* codes : kManyMovesOwners) {
        const reading::Board board = typedBoard(kManyMovesLetters, parseRoleCodes(codes).value());
        threaded.showBoard(board);
        inLine.showBoard(board);
        ASSERT_GT(inLine.moveCount(), 2000u) << codes;
        EXPECT_EQ(wholeMovesOf(threaded), wholeMovesOf(inLine)) << codes;
        threaded.releaseHelpers();
    }
}

// What a front end sees of the answer shown: the whole report, as the command-line tool prints it.
std::string seen(const Session& session) {
    return jsonLine(reportOf(session, {std::nullopt, true, false}));
}

// A board that waits for the load is answered while the loader checks the list on disk against
// the image it was given, so that the answer is there sooner; the image stands for the list only
// while they agree. The image is of a list large enough that its check takes the loader a while
// (a board of a small list's would rarely come before the load's end), its first and last words
// on the board.
struct ListOnDisk {
    const char* name;
    std::function<void(const TempFolder&, std::string&)> change;  // the list as the image has it
    bool asTheImage;                                              // the image's answer stands
};

const ListOnDisk kListsOnDisk[] = {
    {"as the image was made", [](const TempFolder&, std::string&) {}, true},
    {"its first byte changed", [](const TempFolder&, std::string& list) { list[0] = 'q'; }, false},
    {"its last word changed",
     [](const TempFolder&, std::string& list) { list[list.size() - 2] = 'q'; }, false},
    {"a word more", [](const TempFolder&, std::string& list) { list += "tack\n"; }, false},
    {"a list beside it",
     [](const TempFolder& folder, std::string&) { folder.write("more.txt", "tack\n"); }, false},
    {"a list passed over beside it",
     [](const TempFolder& folder, std::string&) { folder.write("more.txt", "ta\xFF\n"); }, true},
};

class SessionThreadsListOnDisk : public ::testing::TestWithParam<ListOnDisk> {};

TEST_P(SessionThreadsListOnDisk, ABoardWaitingForTheLoadIsAnsweredFromWhatTheLoadTook) {
    constexpr std::string_view kLetters = "KEGCNTIEKDARRSLTYZPDCPKFT";
    // Words of the board, then many that no board of these letters spells (no Q among them).
    std::string made = "trick\n" + manyWords(kLetters, 3000);
    for (std::size_t i = 0; i < 150000; ++i) {
        std::string word = "qu" + std::to_string(i) + "\n";
        for (char& c : word)
            c = std::isdigit(static_cast<unsigned char>(c)) ? static_cast<char>('a' + (c - '0'))
                                                            : c;
        made += word;
    }
    made += "dark\n";
    const std::optional<std::vector<std::byte>> image = makeWordImage(made);
    ASSERT_TRUE(image);
    TempFolder folder;
    std::string onDisk = made;
    GetParam().change(folder, onDisk);
    folder.write("words.txt", onDisk);
    SessionHooks quiet;
    quiet.log = [](const std::string&) {};
    const reading::Board first = typedBoard(kLetters, owners("rRrgbbrbgrbbbbgrgggbggggg"));
    const reading::Board second = typedBoard(kLetters, owners("rRrbbbrbbrbbbbbrrrgbrbbrr"));

    // The lists parsed, and the image alone.
    Session parsed(quiet);
    parsed.loadDictionary(folder.path());
    parsed.showBoard(first);
    const std::string expected = seen(parsed);
    ASSERT_GT(parsed.moveCount(), 100u);
    Session imageAlone(quiet);
    ASSERT_TRUE(imageAlone.loadWordImage(*image));
    imageAlone.showBoard(first);
    // Where the lists are not the image's, a stale answer would show.
    EXPECT_EQ(seen(imageAlone) == expected, GetParam().asTheImage);

    Owner owner;
    Session::Hooks hooks = owner.hooks();
    hooks.log = quiet.log;
    Session waiting(hooks);
    waiting.loadDictionary(folder.path(), *image);
    waiting.waitAndShowBoard(first);
    EXPECT_TRUE(waiting.dictionaryLoaded());
    EXPECT_EQ(seen(waiting), expected);
    // The next board of the game, after the load: the same game, the same dictionary.
    parsed.showBoard(second);
    waiting.waitAndShowBoard(second);
    EXPECT_EQ(seen(waiting), seen(parsed));
}

INSTANTIATE_TEST_SUITE_P(, SessionThreadsListOnDisk, ::testing::ValuesIn(kListsOnDisk),
                         [](const auto& test) {
                             std::string name;
                             for (const char c : std::string_view(test.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(SessionThreads, RepliesSearchedAsideReorderTheRankedMovesAsAWaitingSearchWould) {
    Session session(owner.hooks(), {.repliesAside = true});
    session.loadDictionary(lists.path());
    session.waitForDictionary();
    session.showBoard(typedBoard(kMoveLettersA, kMostlyOpponent));
    ASSERT_GT(session.moveCount(), 0u);
    EXPECT_FALSE(session.move(0).replySearched);
    owner.awaitWakes(2);  // the load's end, then the replies
    const int changes = owner.changes;
    session.deliver();
    EXPECT_EQ(owner.changes, changes + 1);
    const std::vector<MoveRow> waited = inLine(kMoveLettersA);
    EXPECT_EQ(movesOf(session), waited);
    EXPECT_TRUE(std::any_of(waited.begin(), waited.end(),
                            [](const MoveRow& row) { return !row.reply.empty(); }));
}

// The top row's C and A unclaimed, the opponent well ahead: a move that leaves either lets the
// opponent end the game ahead ("cat" takes both). The mark is on every such row, searched or not,
// ranked in line or with the replies aside, and it is the mark a searched reply gives.
TEST_F(SessionThreads, EveryRowIsMarkedWhereTheOpponentCanWinAtOnce) {
    const Position twoLeft{0xFFu & ~0x3u, kAllTiles & ~0xFFu};
    const auto marks = [](const Session& session) {
        std::map<std::string, bool> marked;
        for (std::size_t i = 0; i < session.moveCount(); ++i)
            marked[session.move(i).play.word] = session.move(i).opponentCanWin;
        return marked;
    };
    Session everyReply({}, {.repliesSearched = 1000});
    everyReply.loadDictionary(lists.path());
    everyReply.showBoard(typedBoard(kMoveLettersA, twoLeft));
    const std::map<std::string, bool> expected = marks(everyReply);
    std::size_t marked = 0;
    for (std::size_t i = 0; i < everyReply.moveCount(); ++i) {
        const MoveAnswer move = everyReply.move(i);
        ASSERT_TRUE(move.replySearched);
        EXPECT_EQ(move.opponentCanWin,
                  move.reply && move.reply->playerTiles + move.reply->opponentTiles == kTiles &&
                      move.reply->opponentTiles > move.reply->playerTiles)
            << move.play.word;
        marked += move.opponentCanWin ? 1 : 0;
    }
    ASSERT_GT(marked, 1u);

    Session noReply({}, {.repliesSearched = 1});
    noReply.loadDictionary(lists.path());
    noReply.showBoard(typedBoard(kMoveLettersA, twoLeft));
    EXPECT_EQ(marks(noReply), expected);

    Session aside(owner.hooks(), {.repliesSearched = 1, .repliesAside = true});
    aside.loadDictionary(lists.path());
    aside.waitForDictionary();
    aside.showBoard(typedBoard(kMoveLettersA, twoLeft));
    EXPECT_EQ(marks(aside), expected);  // at once, before the replies
    owner.awaitWakes(2);                // the load's end, then the replies
    aside.deliver();
    EXPECT_EQ(marks(aside), expected);
}

TEST_F(SessionThreads, RepliesOfARowPlayedMeanwhileAreDropped) {
    Session session(owner.hooks(), {.repliesSearched = 2, .repliesAside = true});
    session.loadDictionary(lists.path());
    session.waitForDictionary();
    session.showBoard(typedBoard(kMoveLettersA, kMostlyOpponent));
    const std::size_t before = session.moveCount();
    ASSERT_GT(before, 2u);
    owner.awaitWakes(2);  // the replies wait in the inbox
    const std::string played = session.move(0).play.word;
    ASSERT_TRUE(session.playRow(0));
    const int changes = owner.changes;
    session.deliver();
    EXPECT_EQ(owner.changes, changes);
    ASSERT_EQ(session.moveCount(), before - 1);
    for (const MoveRow& row : movesOf(session)) {
        EXPECT_NE(row.word, played);
        EXPECT_FALSE(row.replySearched) << row.word;
    }
}

}  // namespace
}  // namespace vellicor
