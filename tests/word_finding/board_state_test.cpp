// BoardState: the board operations, when a search runs, what it lists and in which order, the
// played words, and the dictionary load.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vellicor/board_state.h"
#include "vellicor/values/position.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

using testing::Board;
using testing::handOver;

// C2 A2 T1 S0 D1 O2 G0, the rest class 0: cat 5, dots 4, dog 3, xx 0.
const Board kCatBoard{"CATSDOGXXXXXXXXXXXXXXXXXX", "2210120000000000000000000"};

class BoardStateTest : public ::testing::Test {
  protected:
    // The dictionary of one list, loaded as the loading thread would, end-of-load step included.
    void load(std::string_view words) {
        lists.write("words.txt", words);
        state.loadWords(lists.path());
        host.runQueued();
    }
    void show(const Board& board) {
        handOver(state, board);
        host.runQueued();
    }
    [[nodiscard]] std::vector<std::pair<std::string, int>> rows() const {
        std::vector<std::pair<std::string, int>> shown;
        for (int row = 0; row < state.rowCount(); ++row) {
            shown.emplace_back(state.rowAt(row).word(), state.scoreOf(state.rowAt(row)));
        }
        return shown;
    }
    [[nodiscard]] std::vector<WordRecord*> records() {
        std::vector<WordRecord*> all;
        state.forEachWord([&all](WordRecord& record) { all.push_back(&record); });
        return all;
    }

    testing::FakeBoardHost host;
    BoardState state{host};
    testing::TempFolder lists;
};

using Rows = std::vector<std::pair<std::string, int>>;

TEST_F(BoardStateTest, ListsWordsScoringAboveZeroBestFirst) {
    load("dog\nxx\ncat\nzebra\ndots\n");
    show(kCatBoard);
    EXPECT_EQ(rows(), (Rows{{"cat", 5}, {"dots", 4}, {"dog", 3}}));
    // The first board: setValueClasses found no board yet; the search setCharacters queued ran.
    EXPECT_EQ(host.searches(), 1);
}

TEST_F(BoardStateTest, SearchWithNothingToListLeavesNoListAndStillFinishes) {
    load("zebra\nxx\n");
    show(kCatBoard);
    EXPECT_FALSE(state.results().has_value());
    EXPECT_EQ(state.rowCount(), 0);
    EXPECT_EQ(host.searches(), 1);
}

TEST_F(BoardStateTest, ScoresShownAreThoseOfTheLatestSearch) {
    load("cat\n");
    show(kCatBoard);
    EXPECT_EQ(rows(), (Rows{{"cat", 5}}));
    show({"CATXXXXXXXXXXXXXXXXXXXXXX", "0120000000000000000000000"});
    EXPECT_EQ(rows(), (Rows{{"cat", 3}}));
}

TEST_F(BoardStateTest, SearchFromTheValueClassesPairsThemWithTheLettersStoredBefore) {
    load("cat\ndog\n");
    show(kCatBoard);
    const Board next{"DOGXXXXXXXXXXXXXXXXXXXXXX", "2220000000000000000000000"};
    std::vector<int> values(25, 0);
    values[0] = values[1] = values[2] = 2;
    state.setValueClasses(&values);  // searches at once: new classes, the old board's letters
    EXPECT_EQ(rows(), (Rows{{"cat", 6}}));
    handOver(state, next);
    host.runQueued();
    EXPECT_EQ(rows(), (Rows{{"dog", 6}}));
}

TEST_F(BoardStateTest, APlayedWordLeavesWithItsDuplicatesAndPrefixesButNotLongerWords) {
    load("cat\ndog\ncat\ncats\nca\n");
    const std::vector<WordRecord*> dictionary = records();
    ASSERT_EQ(dictionary.size(), 5u);
    WordRecord* const firstCat = dictionary[0];
    show(kCatBoard);
    const Rows all{{"cat", 5}, {"cat", 5}, {"cats", 5}, {"ca", 4}, {"dog", 3}};
    ASSERT_EQ(rows(), all);

    // The click takes its own row out, and runs no search.
    state.playRow(0);
    EXPECT_EQ(state.playedWords(), std::vector<const WordRecord*>{firstCat});
    EXPECT_EQ(rows(), (Rows{{"cat", 5}, {"cats", 5}, {"ca", 4}, {"dog", 3}}));
    EXPECT_EQ(host.searches(), 1);

    // From the next search on, the game refuses the text and its prefixes, on any board.
    for (const Board& board :
         {kCatBoard, Board{"TACODGSXXXXXXXXXXXXXXXXXX", "1111110000000000000000000"}}) {
        show(board);
        std::vector<std::string> words;
        for (const auto& [word, score] : rows()) {
            words.push_back(word);
        }
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, (std::vector<std::string>{"cats", "dog"}));
    }

    // A game's own words replace those so far, and take effect at once.
    game::RefusedWords refused;
    refused.add("dogs");
    state.setRefusedWords(refused);
    EXPECT_EQ(rows(), (Rows{{"cats", 3}}));
    const int searches = host.searches();
    state.setRefusedWords({});
    EXPECT_EQ(host.searches(), searches);
    show(kCatBoard);
    EXPECT_EQ(rows(), all);
}

// With owners the rows are moves: the game's refused words leave them, and the opponent is not
// answered with one either.
TEST_F(BoardStateTest, RefusedWordsLeaveTheMovesAndTheReplies) {
    load("cat\ncats\ndog\ndogs\ngod\n");
    state.setPosition(parseRoleCodes(std::string(25, 'g')));
    show(kCatBoard);
    const auto words = [&] {
        std::vector<std::string> listed;
        for (int row = 0; row < state.rowCount(); ++row)
            listed.push_back(state.rowAt(row).word());
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    ASSERT_EQ(words(), (std::vector<std::string>{"cat", "cats", "dog", "dogs", "god"}));

    game::RefusedWords refused;
    refused.add("cats");
    refused.add("dogs");
    state.setRefusedWords(refused);
    EXPECT_EQ(words(), std::vector<std::string>{"god"});  // at once, without a search
    state.start();
    ASSERT_EQ(words(), std::vector<std::string>{"god"});
    // Unrefused, CATS would be the answer to GOD.
    const std::optional<game::Play>& reply = state.moves().front().reply;
    EXPECT_FALSE(reply && refused.refuses(reply->word->word())) << reply->word->word();
}

// A click plays a word that the replies found before it may name: none of them names it after.
TEST_F(BoardStateTest, APlayedWordIsNoLongerAnyMovesReply) {
    load("cat\ncats\ndog\ndogs\ngod\n");
    state.setPosition(parseRoleCodes(std::string(25, 'g')));
    show(kCatBoard);
    const auto named = std::find_if(state.moves().begin(), state.moves().end(),
                                    [](const game::Move& move) { return move.reply.has_value(); });
    ASSERT_NE(named, state.moves().end());
    const std::string answer = named->reply->word->word();
    int row = 0;
    while (row < state.rowCount() && state.rowAt(row).word() != answer)
        ++row;
    ASSERT_LT(row, state.rowCount()) << answer;

    state.playRow(row);
    for (const game::Move& move : state.moves()) {
        // The word itself or a prefix of it: the game refuses both.
        EXPECT_FALSE(move.reply && answer.rfind(move.reply->word->word(), 0) == 0)
            << move.play.word->word() << " is still answered with " << move.reply->word->word();
    }
}

TEST_F(BoardStateTest, SearchesOnlyOnceTheLastTileHoldsSomething) {
    load("cat\n");  // the end of the load finds no board: nothing happens
    EXPECT_FALSE(state.loaded());
    EXPECT_EQ(host.searches(), 0);
    ASSERT_TRUE(state.results().has_value());
    EXPECT_TRUE(state.results()->empty());

    state.start();
    const std::vector<std::string> none;
    state.setCharacters(&none);
    EXPECT_FALSE(state.loaded());
    std::vector<std::string> letters;
    for (const char c : kCatBoard.letters.substr(0, 24)) {
        letters.emplace_back(1, c);
    }
    state.setCharacters(&letters);  // tile 24 still empty
    EXPECT_FALSE(state.loaded());
    EXPECT_EQ(host.runQueued(), 2);
    EXPECT_EQ(host.searches(), 0);
    EXPECT_TRUE(state.results()->empty());

    letters.emplace_back("X");
    state.setCharacters(&letters);
    EXPECT_TRUE(state.loaded());
    host.runQueued();
    EXPECT_EQ(host.searches(), 1);
    EXPECT_FALSE(state.results().has_value());  // no value classes yet: cat is worth 0
}

TEST_F(BoardStateTest, TileWithOnlyAColourCountsAsABoardAndGivesNoLetter) {
    load("cat\nxx\n");
    const std::vector<Color> colors(25, Color{1, 0, 0, 1});
    state.setColors(&colors);
    EXPECT_FALSE(state.loaded());  // only setCharacters looks
    std::vector<int> values(25, 2);
    values[1] = 1;
    state.setValueClasses(&values);
    const std::vector<std::string> letters{"C", "A", "T"};
    state.setCharacters(&letters);
    EXPECT_TRUE(state.loaded());
    host.runQueued();
    EXPECT_EQ(rows(), (Rows{{"cat", 5}}));
}

TEST_F(BoardStateTest, EndOfLoadSearchesTheWholeDictionaryWhenABoardIsThere) {
    lists.write("words.txt", "cat\ndog\n");
    show(kCatBoard);
    EXPECT_EQ(state.rowCount(), 0);
    state.loadWords(lists.path());
    EXPECT_EQ(state.rowCount(), 0);  // the search waits for the main thread
    host.runQueued();
    EXPECT_EQ(rows(), (Rows{{"cat", 5}, {"dog", 3}}));
}

// Boards with owners: the rows are moves. Q spells nothing here.
const Board kMoveBoardA{"CATSDOGQQQQQQQQQQQQQQQQQQ", "1111111000000000000000000"};
const Board kMoveBoardB{"DOTSGQQQQQQQQQQQQQQQQQQQQ", "1111100000000000000000000"};
constexpr const char* kMoveWords = "cat\ndots\ndog\ntog\ncast\ngods\ncoast\n";

TEST_F(BoardStateTest, MovesWaitForTheLettersOfTheirBoard) {
    load(kMoveWords);
    state.setPosition(Position{tileBit(24), 0});
    show(kMoveBoardA);
    ASSERT_TRUE(state.moveSearch());
    EXPECT_FALSE(state.moves().empty());
    // The next board's value classes come first, its letters last: the search setValueClasses
    // runs must not work out moves on the letters of the board before.
    std::vector<int> values(25, 1);
    state.setValueClasses(&values);
    EXPECT_FALSE(state.moveSearch());
    EXPECT_TRUE(state.moves().empty());
    show(kMoveBoardB);
    ASSERT_TRUE(state.moveSearch());
    EXPECT_FALSE(state.moves().empty());
    EXPECT_EQ(state.moveSearch()->position(), (Position{tileBit(24), 0}));
}

class RepliesAsideTest : public BoardStateTest {
  protected:
    class Host : public testing::FakeBoardHost {
      public:
        void repliesFound() override { ++replies; }
        void queueOnMainThread(std::function<void()> task) override {
            FakeBoardHost::queueOnMainThread(std::move(task));
            const std::lock_guard lock(mutex_);  // so that a waiter cannot miss the signal
            queuedSignal_.notify_all();
        }
        // Waits until a task for the main thread is queued and not yet run: however slow the
        // machine, never by the clock.
        void awaitQueued() {
            std::unique_lock lock(mutex_);
            queuedSignal_.wait(lock, [this] { return queued() > 0; });
        }
        int replies = 0;

      private:
        std::mutex mutex_;
        std::condition_variable queuedSignal_;
    };
    struct Row {
        std::string word;
        bool replied;
        std::string reply;
        friend bool operator==(const Row&, const Row&) = default;
    };
    static std::vector<Row> movesOf(const BoardState& board) {
        std::vector<Row> rows;
        for (const game::Move& move : board.moves()) {
            rows.push_back({move.play.word->word(), move.replySearched,
                            move.reply ? move.reply->word->word() : std::string()});
        }
        return rows;
    }
    // The moves a search that waits for the replies lists for board.
    std::vector<Row> waitedMoves(const Board& board) {
        testing::FakeBoardHost waitingHost;
        BoardState waiting{waitingHost};
        waiting.loadWords(lists.path());
        waitingHost.runQueued();
        waiting.setPosition(position);
        handOver(waiting, board);
        waitingHost.runQueued();
        return movesOf(waiting);
    }
    // Runs the main thread's tasks as they come until the replies for the rows shown are in.
    void runUntilReplied() {
        aside.runQueued();
        while (state.moves().empty() || !state.moves().front().replySearched) {
            aside.awaitQueued();
            aside.runQueued();
        }
    }
    // The move words loaded into the state that searches replies aside, owners set.
    void loadAside() {
        lists.write("words.txt", kMoveWords);
        state.searchRepliesAside(true);
        state.loadWords(lists.path());
        aside.runQueued();
        state.setPosition(position);
    }
    void showAside(const Board& board) {
        handOver(state, board);
        aside.runQueued();
    }

    // The opponent holds most of the board: every move has a reply to find.
    const Position position{tileBit(3), kAllTiles & ~tileBit(3) & ~0x3Fu};
    Host aside;
    BoardState state{aside};
};

TEST_F(RepliesAsideTest, RankedMovesFirstThenTheRepliesOfAWaitingSearch) {
    loadAside();
    showAside(kMoveBoardA);
    ASSERT_FALSE(state.moves().empty());
    runUntilReplied();
    EXPECT_EQ(aside.replies, 1);
    const std::vector<Row> waited = waitedMoves(kMoveBoardA);
    EXPECT_EQ(movesOf(state), waited);
    EXPECT_TRUE(std::any_of(waited.begin(), waited.end(),
                            [](const Row& row) { return !row.reply.empty(); }));
}

TEST_F(RepliesAsideTest, NewestBoardWins) {
    loadAside();
    showAside(kMoveBoardA);
    showAside(kMoveBoardB);
    runUntilReplied();
    aside.runQueued();
    EXPECT_EQ(movesOf(state), waitedMoves(kMoveBoardB));
}

TEST_F(RepliesAsideTest, ReplySearchedBeforeARowWasPlayedDoesNotBringItBack) {
    game::MoveSettings settings;
    settings.repliesSearched = 2;  // fewer than the rows, so that the rest stay
    state.setMoveSettings(settings);
    loadAside();
    showAside(kMoveBoardA);
    ASSERT_FALSE(state.moves().empty());
    // The replies are on their way to the main thread when the player plays the best row.
    aside.awaitQueued();
    const std::string played = state.moves().front().play.word->word();
    const std::size_t before = state.moves().size();
    state.playRow(0);
    aside.runQueued();
    EXPECT_EQ(aside.replies, 0);
    ASSERT_EQ(state.moves().size(), before - 1);
    for (const game::Move& move : state.moves())
        EXPECT_NE(move.play.word->word(), played);
}

TEST_F(BoardStateTest, NullArraysChangeNothing) {
    load("cat\n");
    show(kCatBoard);
    const auto tiles = state.tiles();
    const auto digits = state.valueClasses();
    const int searches = host.searches();
    state.setValueClasses(nullptr);
    state.setColors(nullptr);
    state.setCharacters(nullptr);
    EXPECT_EQ(host.queued(), 0u);
    EXPECT_EQ(host.searches(), searches);
    EXPECT_EQ(state.valueClasses(), digits);
    ASSERT_EQ(state.tiles().size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(state.tiles()[i].character, tiles[i].character);
        EXPECT_EQ(state.tiles()[i].color, tiles[i].color);
    }
}

TEST_F(BoardStateTest, BoardOperationsStoreAtMostTheFirst25AndReplaceOnlyWhatTheyGet) {
    std::vector<std::string> letters;
    std::vector<Color> colors;
    for (int i = 0; i < 30; ++i) {
        letters.emplace_back(1, static_cast<char>('A' + i % 26));
        colors.push_back(Color{static_cast<float>(i) / 30, 0, 0, 1});
    }
    state.setCharacters(&letters);
    state.setColors(&colors);
    ASSERT_EQ(state.tiles().size(), 25u);
    EXPECT_EQ(state.tiles()[24].character, "Y");
    EXPECT_EQ(state.tiles()[24].color, colors[24]);

    const std::vector<std::string> fewLetters{"Q", "Q"};
    const std::vector<Color> fewColors{Color{0, 1, 0, 1}};
    state.setCharacters(&fewLetters);
    state.setColors(&fewColors);
    EXPECT_EQ(state.tiles()[0].character, "Q");
    EXPECT_EQ(state.tiles()[1].character, "Q");
    EXPECT_EQ(state.tiles()[2].character, "C");
    EXPECT_EQ(state.tiles()[0].color, fewColors[0]);
    EXPECT_EQ(state.tiles()[1].color, colors[1]);
    EXPECT_TRUE(state.loaded());
}

TEST_F(BoardStateTest, ValueClassesAreStoredAsTheirDecimalText) {
    const std::vector<int> values{0, 1, 2, 12, -1};
    state.setValueClasses(&values);
    EXPECT_EQ(state.valueClasses(), "01212-1");
    EXPECT_EQ(host.searches(), 0);  // no board yet
}

TEST_F(BoardStateTest, LoadsListsByNameAndLinesInOrderSkippingWhatIsNoList) {
    lists.write("b.txt", "bird\n\xFF\n");  // not UTF-8: adds nothing
    lists.write("c.txt", "Bee\r\nant\r\n");
    lists.write("a.txt", "cat\ndog\n\nx\n");
    lists.write("A.TXT", "ape\n");
    lists.write("words.txt.bak", "bat\n");
    std::filesystem::create_directory(lists.path() / "d.txt");
    lists.write("d.txt/e.txt", "eel\n");
    state.loadWords(lists.path());
    std::vector<std::string> words;
    for (const WordRecord* record : records()) {
        words.push_back(record->word());
    }
    EXPECT_EQ(words, (std::vector<std::string>{"cat", "dog", "bee", "ant"}));
    EXPECT_EQ(state.wordCount(), 4u);
    EXPECT_EQ(host.queued(), 1u);  // the end of the load, for the main thread
}

TEST_F(BoardStateTest, FolderThatCannotBeListedGivesAnEmptyDictionaryAndStillEnds) {
    show(kCatBoard);
    state.loadWords(lists.path() / "missing");
    EXPECT_EQ(state.wordCount(), 0u);
    host.runQueued();
    EXPECT_FALSE(state.results().has_value());
}

// The whole shipped list against the plain test of every record: the search's short ways
// (keys, blocks, scores from keys, counting sort) must list exactly the words that score above 0.
class ShippedListSearch : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        std::filesystem::create_symlink(testing::shippedWordList(), folder_->path() / "en.txt");
        host_ = new testing::FakeBoardHost;
        state_ = new BoardState(*host_);
        state_->loadWords(folder_->path());
        host_->runQueued();
    }
    static void TearDownTestSuite() {
        delete state_;
        delete host_;
        delete folder_;
    }
    static testing::TempFolder* folder_;
    static testing::FakeBoardHost* host_;
    static BoardState* state_;
};
testing::TempFolder* ShippedListSearch::folder_ = nullptr;
testing::FakeBoardHost* ShippedListSearch::host_ = nullptr;
BoardState* ShippedListSearch::state_ = nullptr;

TEST_F(ShippedListSearch, ListsExactlyTheWordsThatScoreAboveZero) {
    ASSERT_EQ(state_->wordCount(), 274137u);
    const Board boards[] = {
        {"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
        {"MEREPARBBSYOYMOISGWJOGCQR", "0020020000202222211100100"},
        {"OOYHDTUTACWBXUZASSLDONNLV", "0200002220022110212100221"},
        {"EEESSSAAATTTRRRNNNIIIOOOL", "2102102102102102102102102"},
        {"QQQQQQQQQQQQQQQQQQQQQQQQQ", "2222222222222222222222222"},
    };
    for (const Board& board : boards) {
        SCOPED_TRACE(board.letters);
        handOver(*state_, board);
        host_->runQueued();
        const LetterPool pool(board.letters, board.classes);
        std::map<const WordRecord*, int> expected;
        state_->forEachWord([&](WordRecord& record) {
            const int score = pool.scoreOf(record);
            if (score > 0) {
                expected[&record] = score;
            }
        });
        std::map<const WordRecord*, int> listed;
        int previous = INT32_MAX;
        for (int row = 0; row < state_->rowCount(); ++row) {
            const WordRecord& record = state_->rowAt(row);
            listed[&record] = state_->scoreOf(record);
            EXPECT_LE(state_->scoreOf(record), previous);
            previous = state_->scoreOf(record);
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(state_->results().has_value(), !expected.empty());
    }
}

}  // namespace
}  // namespace vellicor
