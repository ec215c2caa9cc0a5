// Moves: the exact tile choice on small hand-made positions where taking the most valuable copy
// first goes wrong, and on boards of few letters the whole search against a brute force over every
// way of placing each word on the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vellicor/game/move_search.h"
#include "vellicor/game/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor::game {
namespace {

Position positionOf(const std::string& codes) {
    const auto position = parseRoleCodes(codes);
    EXPECT_TRUE(position) << codes;
    return position.value_or(Position{});
}

struct ChoiceCase {
    const char* name;
    const char* letters;  // 25, board order
    const char* roles;    // 25 role codes
    const char* word;
    std::vector<int> tiles;  // expected, word order
    int player;              // tiles after the move
    int opponent;
    int end;  // +1 won, -1 lost, 0 the game goes on
};

class TileChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(TileChoiceTest, TakesTheTilesThatLeaveTheBestPosition) {
    const ChoiceCase& c = GetParam();
    const Position position = positionOf(c.roles);
    const MoveSearch search(c.letters, position);
    const WordRecord word(c.word);
    const auto best = search.bestPlay(word, Side::Player, position);
    ASSERT_TRUE(best);
    EXPECT_EQ(search.tilesInWordOrder(word, best->used), c.tiles);
    EXPECT_EQ(tileCount(best->after.player), c.player);
    EXPECT_EQ(tileCount(best->after.opponent), c.opponent);
    EXPECT_EQ(best->outcome.end, c.end);
    EXPECT_EQ(best->after, play(position, Side::Player, best->used));
}

// Q is a letter no word here uses.
INSTANTIATE_TEST_SUITE_P(
    GreedyGoesWrong, TileChoiceTest,
    testing::Values(
        // The first A is the opponent's, but its neighbours shield it: only the far A changes
        // hands.
        ChoiceCase{"ProtectedCopyCannotBeTaken",
                   "AQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQA",
                   "Rrggg"
                   "rgggg"
                   "ggggg"
                   "ggggg"
                   "gggrr",
                   "a",
                   {24},
                   1,
                   4,
                   0},
        // Both Ns are the opponent's and open; the later one sits beside the opponent's
        // protected corner and opens it too, which the earlier one does not.
        ChoiceCase{"TakingANeighbourBreaksProtection",
                   "QQQQQ"
                   "NQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQNQ",
                   "ggggg"
                   "rgggg"
                   "ggggg"
                   "ggggr"
                   "gggrR",
                   "n",
                   {23},
                   1,
                   3,
                   0},
        // The later unclaimed O closes the ring round the player's corner.
        ChoiceCase{"ChoiceProtectsOwnTile",
                   "QQOQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQO",
                   "ggggg"
                   "ggggg"
                   "ggggg"
                   "gggbg"
                   "ggbbg",
                   "o",
                   {24},
                   4,
                   0,
                   0},
        // Three Es: the player's own first, an unclaimed one, the opponent's last. Two are used:
        // the two that change hands, whatever their board order.
        ChoiceCase{"RepeatedLetterCopiesDifferInOwner",
                   "EQQQQ"
                   "QQQQQ"
                   "QQEQQ"
                   "QQQQQ"
                   "QQQQE",
                   "bgggg"
                   "ggggg"
                   "ggggg"
                   "ggggg"
                   "ggggr",
                   "ee",
                   {12, 24},
                   3,
                   0,
                   0},
        // The last unclaimed tiles are the two Ts: taking both ends the game with the player ahead.
        ChoiceCase{"MoveThatWins",
                   "TQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQT",
                   "gbbbb"
                   "bbbbb"
                   "bbbbr"
                   "rrrrr"
                   "rrrrg",
                   "tt",
                   {0, 24},
                   15,
                   10,
                   1},
        // The unclaimed S is the last free tile and taking it would end the game behind; the
        // player's own S spells the word and keeps the game going.
        ChoiceCase{"AvoidsEndingTheGameBehind",
                   "SQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQQ"
                   "QQQQS",
                   "gbbbb"
                   "bbbbr"
                   "rrrrr"
                   "rrrrr"
                   "rrrrb",
                   "s",
                   {24},
                   9,
                   15,
                   0}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST(MoveRanking, WinFirstLossLastThenTilesProtectionAndGivenOrder) {
    // Unclaimed: the W (tile 0) and the L (tile 24); everything else is held.
    const char* letters =
        "WABCD"
        "EFGHI"
        "JKMNO"
        "PQRSU"
        "VXYZL";
    const Position position = positionOf(
        "gbbbb"
        "bbbbb"
        "bbbrr"
        "rrrrr"
        "rrrrg");
    const MoveSearch search(letters, position);
    // "wl" ends the game ahead; "lr" and "rl" take the L and the opponent's open R alike; "w" and
    // "l" each take one tile, but the W closes the player's corner.
    std::vector<std::unique_ptr<WordRecord>> records;
    for (const char* text : {"l", "w", "lr", "rl", "wl"}) {
        records.push_back(std::make_unique<WordRecord>(text));
    }
    std::vector<const WordRecord*> candidates;
    for (const auto& record : records) {
        candidates.push_back(record.get());
    }
    const std::vector<Move> moves = search.rankMoves(candidates);
    std::vector<std::string> order;
    for (const Move& move : moves) {
        order.push_back(move.play.word->word());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"wl", "lr", "rl", "w", "l"}));
    EXPECT_TRUE(moves.front().wins());
    EXPECT_FALSE(moves[1].wins());
    // Equal outcomes keep the candidates' order.
    EXPECT_EQ(moves[1].order, 2u);
    EXPECT_EQ(moves[2].order, 3u);
}

TEST(MoveRanking, MoveEndingTheGameBehindComesLast) {
    const char* letters =
        "SQQQQ"
        "QQQQQ"
        "QQQQQ"
        "QQQQQ"
        "QQQQA";
    // The S is the last unclaimed tile; the player holds 10 against 14.
    const Position position = positionOf(
        "gbbbb"
        "bbbbr"
        "rrrrr"
        "rrrrr"
        "rrrrr");
    const MoveSearch search(letters, position);
    const WordRecord as("as");
    const WordRecord a("a");
    const std::vector<const WordRecord*> candidates{&as, &a};
    const std::vector<Move> moves = search.rankMoves(candidates);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].play.word, &a);
    EXPECT_EQ(moves[1].play.word, &as);
    EXPECT_EQ(moves[1].play.outcome.end, -1);
}

TEST(MoveSearchReply, MarksAMoveAfterWhichTheOpponentWins) {
    const char* letters =
        "ABQQQ"
        "QQQQQ"
        "QQQQQ"
        "QQQQQ"
        "QQQQQ";
    // Two unclaimed tiles, A and B, and the opponent one ahead. Taking one leaves the opponent
    // to end the game ahead; the player's two-letter word ends it first.
    const Position position = positionOf(
        "ggbbb"
        "bbbbb"
        "bbbrr"
        "rrrrr"
        "rrrrr");
    const MoveSearch search(letters, position);
    const WordRecord a("a");
    const WordRecord b("b");
    const WordRecord ab("ab");
    const std::vector<const WordRecord*> candidates{&a, &b, &ab};
    const std::vector<const WordRecord*> words{&a, &ab, &b};
    const std::vector<Move> moves = search.findMoves(candidates, words);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].play.word, &ab);
    EXPECT_TRUE(moves[0].wins());
    EXPECT_TRUE(moves[0].replySearched);
    EXPECT_FALSE(moves[0].reply);  // the game is over
    for (const Move& move : {moves[1], moves[2]}) {
        ASSERT_TRUE(move.reply);
        EXPECT_TRUE(move.opponentCanWin()) << move.play.word->word();
    }
    // The player's new tile is open, so the opponent's best answer takes it back with the last one.
    EXPECT_EQ(moves[1].reply->word, &ab);
    EXPECT_EQ(tileCount(moves[1].reply->after.opponent), 14);
}

TEST(MoveSearchReply, OnlyTheBestFewGetAReply) {
    const char* letters =
        "ABCDE"
        "FGHIJ"
        "KLMNO"
        "PQRST"
        "UVWXY";
    const Position position{};
    const MoveSearch search(letters, position);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (const char* text : {"a", "b", "c", "d", "e"}) {
        records.push_back(std::make_unique<WordRecord>(text));
        words.push_back(records.back().get());
    }
    MoveSettings settings;
    settings.repliesSearched = 2;
    const std::vector<Move> moves = search.findMoves(words, words, settings);
    ASSERT_EQ(moves.size(), 5u);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].replySearched, i < 2) << i;
        EXPECT_EQ(moves[i].reply.has_value(), i < 2) << i;
    }
}

// ---- the brute force ----

struct BrutePlay {
    bool found = false;
    Outcome outcome;
    std::vector<int> sortedTiles;  // ascending
    Position after;
};

// Every assignment of distinct tiles to the word's letters, in word order.
void placeEvery(const std::string& word, const std::string& letters, std::size_t at, TileMask used,
                const Position& position, Side side, BrutePlay& best) {
    if (at == word.size()) {
        const Position after = play(position, side, used);
        const Outcome outcome = outcomeOf(after, side);
        std::vector<int> tiles;
        for (int tile = 0; tile < kTiles; ++tile) {
            if ((used & tileBit(tile)) != 0) {
                tiles.push_back(tile);
            }
        }
        if (!best.found || outcome > best.outcome ||
            (outcome == best.outcome && tiles < best.sortedTiles)) {
            best = {true, outcome, tiles, after};
        }
        return;
    }
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((used & tileBit(tile)) == 0 &&
            letters[static_cast<std::size_t>(tile)] == word[at] - 'a' + 'A') {
            placeEvery(word, letters, at + 1, used | tileBit(tile), position, side, best);
        }
    }
}

BrutePlay bruteBest(const std::string& word, const std::string& letters, const Position& position,
                    Side side) {
    BrutePlay best;
    placeEvery(word, letters, 0, 0, position, side, best);
    return best;
}

// The value-class score a side's word gets, from the tiles' owners alone.
int bruteScore(const std::string& word, const std::string& letters, const Position& position,
               Side side) {
    const TileMask theirs = position.of(otherSide(side));
    const TileMask open = theirs & ~protectedTiles(theirs);
    int total = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        int need = static_cast<int>(std::count(word.begin(), word.end(), c));
        int two = 0;
        int one = 0;
        for (int tile = 0; tile < kTiles; ++tile) {
            if (letters[static_cast<std::size_t>(tile)] != c - 'a' + 'A')
                continue;
            two += (open & tileBit(tile)) != 0 ? 1 : 0;
            one += (position.unclaimed() & tileBit(tile)) != 0 ? 1 : 0;
        }
        const int fromTwo = std::min(need, two);
        need -= fromTwo;
        total += 2 * fromTwo + std::min(need, one);
    }
    return total;
}

class BruteForceBoards : public testing::TestWithParam<unsigned> {};

TEST_P(BruteForceBoards, SearchAgreesWithEveryPlacement) {
    std::mt19937 random(GetParam());
    // Three letters over the whole board: many copies of each, so the tile choice matters.
    std::string letters;
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> owner(0, 2);
    Position position;
    for (int tile = 0; tile < kTiles; ++tile) {
        letters += static_cast<char>('A' + letter(random));
        const int who = owner(random);
        if (who == 1)
            position.player |= tileBit(tile);
        if (who == 2)
            position.opponent |= tileBit(tile);
    }
    const MoveSearch search(letters, position);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (const char* text : {"a", "ab", "ba", "abc", "cab", "aab", "abba", "cc", "bcb", "caca",
                             "ccc", "abcab", "bbbbb"}) {
        records.push_back(std::make_unique<WordRecord>(text));
        words.push_back(records.back().get());
    }

    // Each word's tile choice.
    for (const WordRecord* word : words) {
        const BrutePlay brute = bruteBest(word->word(), letters, position, Side::Player);
        const auto play = search.bestPlay(*word, Side::Player, position);
        ASSERT_EQ(play.has_value(), brute.found) << word->word();
        if (!brute.found)
            continue;
        EXPECT_EQ(play->outcome, brute.outcome) << word->word();
        std::vector<int> tiles = search.tilesInWordOrder(*word, play->used);
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, brute.sortedTiles) << word->word();
        EXPECT_EQ(play->after, brute.after) << word->word();
    }

    // The player's candidates: words scoring above 0, in that score's order as the word search
    // lists them (highest first, then the list's order).
    std::vector<const WordRecord*> candidates;
    for (const WordRecord* word : words) {
        if (bruteBest(word->word(), letters, position, Side::Player).found &&
            bruteScore(word->word(), letters, position, Side::Player) > 0)
            candidates.push_back(word);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const WordRecord* a, const WordRecord* b) {
                         return bruteScore(a->word(), letters, position, Side::Player) >
                                bruteScore(b->word(), letters, position, Side::Player);
                     });
    for (const WordRecord* word : candidates) {
        EXPECT_EQ(search.score(*word, Side::Player, position),
                  bruteScore(word->word(), letters, position, Side::Player));
    }

    // First ply: by outcome, ties in the candidates' order.
    std::vector<std::size_t> expected(candidates.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        return bruteBest(candidates[a]->word(), letters, position, Side::Player).outcome >
               bruteBest(candidates[b]->word(), letters, position, Side::Player).outcome;
    });

    // Replies for the best three, then those three by the position after the reply.
    MoveSettings settings;
    settings.repliesSearched = 3;
    const std::vector<Move> moves = search.findMoves(candidates, words, settings);
    ASSERT_EQ(moves.size(), candidates.size());
    struct Expected {
        std::size_t order;
        bool replied;
        std::string replyWord;
        Position afterReply;
    };
    std::vector<Expected> table;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::size_t k = expected[i];
        const Position after =
            bruteBest(candidates[k]->word(), letters, position, Side::Player).after;
        Expected e{k, false, {}, after};
        if (i < settings.repliesSearched && !after.gameOver()) {
            BrutePlay bestReply;
            int bestScore = 0;
            for (const WordRecord* reply : words) {
                const int score = bruteScore(reply->word(), letters, after, Side::Opponent);
                const BrutePlay answer = bruteBest(reply->word(), letters, after, Side::Opponent);
                if (!answer.found || score <= 0)
                    continue;
                if (!bestReply.found || answer.outcome > bestReply.outcome ||
                    (answer.outcome == bestReply.outcome && score > bestScore)) {
                    bestReply = answer;
                    bestScore = score;
                    e.replyWord = reply->word();
                }
            }
            e.replied = bestReply.found;
            if (bestReply.found)
                e.afterReply = bestReply.after;
        }
        table.push_back(e);
    }
    const auto head = table.begin() +
                      static_cast<std::ptrdiff_t>(std::min(settings.repliesSearched, table.size()));
    std::stable_sort(table.begin(), head, [](const Expected& a, const Expected& b) {
        const Outcome x = outcomeOf(a.afterReply, Side::Player);
        const Outcome y = outcomeOf(b.afterReply, Side::Player);
        return std::pair(x.end, x.tiles) > std::pair(y.end, y.tiles);
    });
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(moves[i].order, table[i].order) << "row " << i;
        EXPECT_EQ(moves[i].reply.has_value(), table[i].replied) << "row " << i;
        if (moves[i].reply) {
            EXPECT_EQ(moves[i].reply->word->word(), table[i].replyWord) << "row " << i;
            EXPECT_EQ(moves[i].reply->after, table[i].afterReply) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BruteForceBoards, testing::Range(1u, 25u));

// Every way of taking each letter's copies (sets, not orders: the boards below have too many
// copies of one letter to place the word tile by tile).
void takeEvery(const std::vector<std::pair<char, int>>& need, std::size_t at, int from, int left,
               TileMask used, const std::string& letters, const Position& position,
               BrutePlay& best) {
    if (at == need.size()) {
        const Position after = play(position, Side::Player, used);
        const Outcome outcome = outcomeOf(after, Side::Player);
        std::vector<int> tiles;
        for (int tile = 0; tile < kTiles; ++tile) {
            if ((used & tileBit(tile)) != 0)
                tiles.push_back(tile);
        }
        if (!best.found || outcome > best.outcome ||
            (outcome == best.outcome && tiles < best.sortedTiles))
            best = {true, outcome, tiles, after};
        return;
    }
    if (left == 0) {
        const int next = at + 1 < need.size() ? need[at + 1].second : 0;
        takeEvery(need, at + 1, 0, next, used, letters, position, best);
        return;
    }
    for (int tile = from; tile < kTiles; ++tile) {
        if (letters[static_cast<std::size_t>(tile)] == need[at].first)
            takeEvery(need, at, tile + 1, left - 1, used | tileBit(tile), letters, position, best);
    }
}

class ManyCopiesBoards : public testing::TestWithParam<unsigned> {};

// Seventeen Es: words made mostly of E have thousands of ways of taking them. On even seeds only
// two Es are unclaimed, so that some words can end the game and every count of the opponent's
// copies competes.
TEST_P(ManyCopiesBoards, ChoiceAgreesWithEveryWayOfTakingTheCopies) {
    std::mt19937 random(GetParam());
    std::string letters = std::string(17, 'E') + "SSSSTTTT";
    std::shuffle(letters.begin(), letters.end(), random);
    std::bernoulli_distribution mine(0.4);
    std::bernoulli_distribution open(0.3);
    Position position;
    for (int tile = 0; tile < kTiles; ++tile) {
        if (GetParam() % 2 == 1 && open(random))
            continue;
        (mine(random) ? position.player : position.opponent) |= tileBit(tile);
    }
    if (GetParam() % 2 == 0) {
        int freed = 0;
        for (int tile = 0; tile < kTiles && freed < 2; ++tile) {
            if (letters[static_cast<std::size_t>(tile)] == 'E' && tile % 7 == 3) {
                position.player &= ~tileBit(tile);
                position.opponent &= ~tileBit(tile);
                ++freed;
            }
        }
    }
    const MoveSearch search(letters, position);
    for (const char* text : {"eeee", "seeee", "eeeeee", "teeeees", "steeeeet", "eeeeeeeee"}) {
        const WordRecord word(text);
        std::vector<std::pair<char, int>> need;
        for (const char c : {'E', 'S', 'T'}) {
            const auto n = std::count(word.word().begin(), word.word().end(), c - 'A' + 'a');
            if (n > 0)
                need.emplace_back(c, static_cast<int>(n));
        }
        BrutePlay brute;
        takeEvery(need, 0, 0, need.front().second, 0, letters, position, brute);
        const auto play = search.bestPlay(word, Side::Player, position);
        ASSERT_TRUE(play) << text;
        ASSERT_TRUE(brute.found) << text;
        EXPECT_EQ(play->outcome, brute.outcome) << text;
        std::vector<int> tiles = search.tilesInWordOrder(word, play->used);
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, brute.sortedTiles) << text;
        EXPECT_EQ(play->after, brute.after) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ManyCopiesBoards, testing::Range(1u, 13u));

TEST(MoveSearch, TilesInWordOrderFollowTheWord) {
    const MoveSearch search("TACQQQQQQQQQQQQQQQQQQQQQA", Position{});
    const WordRecord word("cata");
    const TileMask used = tileBit(0) | tileBit(1) | tileBit(2) | tileBit(24);
    EXPECT_EQ(search.tilesInWordOrder(word, used), (std::vector<int>{2, 1, 0, 24}));
    EXPECT_TRUE(search.tilesInWordOrder(word, used & ~tileBit(24)).empty());  // a letter short
    EXPECT_TRUE(search.tilesInWordOrder(word, used | tileBit(5)).empty());    // a tile too many
}

TEST(MoveSearch, WordsTheBoardCannotSpellAreNoMoves) {
    const MoveSearch search("ABCDEFGHIJKLMNOPQRSTUVWXY", Position{});
    const WordRecord twice("aa");
    const WordRecord z("z");
    const WordRecord odd("a-b");
    for (const WordRecord* word : {&twice, &z, &odd}) {
        EXPECT_FALSE(search.canSpell(*word)) << word->word();
        EXPECT_FALSE(search.bestPlay(*word, Side::Player, Position{})) << word->word();
        EXPECT_EQ(search.score(*word, Side::Player, Position{}), -1) << word->word();
    }
    const std::vector<const WordRecord*> candidates{&twice, &z, &odd};
    EXPECT_TRUE(search.rankMoves(candidates).empty());
}

}  // namespace
}  // namespace vellicor::game
