// Moves: the exact tile choice on small hand-made positions where taking the most valuable copy
// first goes wrong, and on boards of few letters the whole search against a brute force over every
// way of placing each word on the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "vellicor/game/move_search.h"
#include "vellicor/values/position.h"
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

// The prefix rule for the reply: after "cats" the opponent may play neither "cat" nor "cats";
// after "cat", "cats" is allowed. The board holds CATS twice, so each word has copies to take.
struct PrefixCase {
    const char* name;
    const char* played;
    std::vector<const char*> words;  // the opponent's, in dictionary order
    const char* reply;               // "" for none
};

class ReplyPrefixRule : public testing::TestWithParam<PrefixCase> {};

TEST_P(ReplyPrefixRule, TheWordPlayedAndItsPrefixesAreNoReply) {
    const PrefixCase& c = GetParam();
    const MoveSearch search(
        "CATSQ"
        "QQQQQ"
        "QQQQQ"
        "QQQQQ"
        "CATSQ",
        Position{});
    const WordRecord played(c.played);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (const char* text : c.words) {
        records.push_back(std::make_unique<WordRecord>(text));
        words.push_back(records.back().get());
    }
    const std::vector<const WordRecord*> candidates{&played};
    const std::vector<Move> moves = search.findMoves(candidates, words);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(moves[0].replySearched);
    EXPECT_EQ(moves[0].reply ? moves[0].reply->word->word() : std::string(), c.reply);
    const auto direct = search.bestReply(moves[0].play, words);
    EXPECT_EQ(direct ? direct->word->word() : std::string(), c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyPrefixRule,
    testing::Values(PrefixCase{"NotTheWordItself", "cats", {"cats"}, ""},
                    PrefixCase{"NotAPrefix", "cats", {"cat", "cats"}, ""},
                    PrefixCase{"NotAShorterPrefix", "cats", {"ca", "c"}, ""},
                    PrefixCase{"ALongerWordStays", "cat", {"cat", "cats"}, "cats"},
                    PrefixCase{"AnotherWordStays", "cats", {"cats", "cat", "at"}, "at"},
                    PrefixCase{"AWordEndingLikeItStays", "cats", {"cats", "ats"}, "ats"}),
    [](const testing::TestParamInfo<PrefixCase>& param) { return std::string(param.param.name); });

// ---- the referee ----
// The game's rules written again apart from the search and from position.h: owners one character
// a tile, protection by looking at each tile's neighbours, a word placed on the board in every
// way, and the prefix rule for the reply.
namespace referee {

using Owners = std::array<char, kTiles>;  // 'g' nobody, 'p' the player, 'o' the opponent

char markOf(Side side) {
    return side == Side::Player ? 'p' : 'o';
}

Position positionOf(const Owners& owners) {
    Position position;
    for (int tile = 0; tile < kTiles; ++tile) {
        const char owner = owners[static_cast<std::size_t>(tile)];
        if (owner == 'p')
            position.player |= TileMask{1} << tile;
        else if (owner == 'o')
            position.opponent |= TileMask{1} << tile;
    }
    return position;
}

// A claimed tile whose every orthogonal neighbour has its owner.
bool isProtected(const Owners& owners, int tile) {
    const char owner = owners[static_cast<std::size_t>(tile)];
    if (owner == 'g')
        return false;
    const int row = tile / 5;
    const int column = tile % 5;
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& [dr, dc] : steps) {
        const int r = row + dr;
        const int c = column + dc;
        if (r >= 0 && r < 5 && c >= 0 && c < 5 &&
            owners[static_cast<std::size_t>(r * 5 + c)] != owner)
            return false;
    }
    return true;
}

// Every tile used becomes the side's, but the other side's protected ones (judged before).
Owners played(const Owners& before, Side side, const std::vector<int>& tiles) {
    Owners after = before;
    for (const int tile : tiles) {
        const char owner = before[static_cast<std::size_t>(tile)];
        if (owner == markOf(otherSide(side)) && isProtected(before, tile))
            continue;
        after[static_cast<std::size_t>(tile)] = markOf(side);
    }
    return after;
}

// For the side that moved: the game over (won +1, lost -1), tiles ahead, protected tiles ahead.
struct Standing {
    int end = 0;
    int tiles = 0;
    int protectedTiles = 0;
    friend auto operator<=>(const Standing&, const Standing&) = default;
};

Standing standingOf(const Owners& owners, Side mover) {
    Standing standing;
    bool open = false;
    for (int tile = 0; tile < kTiles; ++tile) {
        const char owner = owners[static_cast<std::size_t>(tile)];
        const int sign = owner == markOf(mover) ? 1 : owner == 'g' ? 0 : -1;
        open = open || owner == 'g';
        standing.tiles += sign;
        standing.protectedTiles += isProtected(owners, tile) ? sign : 0;
    }
    if (!open)
        standing.end = standing.tiles > 0 ? 1 : standing.tiles < 0 ? -1 : 0;
    return standing;
}

bool gameOver(const Owners& owners) {
    return std::find(owners.begin(), owners.end(), 'g') == owners.end();
}

struct Placement {
    bool found = false;
    Standing standing;
    std::vector<int> tiles;  // ascending
    Owners after{};
};

// Keeps the better of best and the placement of tiles: the better standing, then the lower tiles.
void weigh(const Owners& before, Side side, std::vector<int> tiles, Placement& best) {
    std::sort(tiles.begin(), tiles.end());
    const Owners after = played(before, side, tiles);
    const Standing standing = standingOf(after, side);
    if (!best.found || standing > best.standing ||
        (standing == best.standing && tiles < best.tiles))
        best = {true, standing, tiles, after};
}

// Every assignment of distinct tiles to the word's letters, in word order.
void placeEvery(const std::string& word, const std::string& letters, std::vector<int>& chosen,
                const Owners& before, Side side, Placement& best) {
    if (chosen.size() == word.size()) {
        weigh(before, side, chosen, best);
        return;
    }
    const char wanted = static_cast<char>(word[chosen.size()] - 'a' + 'A');
    for (int tile = 0; tile < kTiles; ++tile) {
        if (letters[static_cast<std::size_t>(tile)] == wanted &&
            std::find(chosen.begin(), chosen.end(), tile) == chosen.end()) {
            chosen.push_back(tile);
            placeEvery(word, letters, chosen, before, side, best);
            chosen.pop_back();
        }
    }
}

Placement bestPlacement(const std::string& word, const std::string& letters, const Owners& owners,
                        Side side) {
    Placement best;
    std::vector<int> chosen;
    placeEvery(word, letters, chosen, owners, side, best);
    return best;
}

// The value-class score: 2 for each of the other side's open tiles, 1 for each unclaimed one,
// the most valuable copies of each letter first.
int score(const std::string& word, const std::string& letters, const Owners& owners, Side side) {
    int total = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        int need = static_cast<int>(std::count(word.begin(), word.end(), c));
        int two = 0;
        int one = 0;
        for (int tile = 0; tile < kTiles; ++tile) {
            if (letters[static_cast<std::size_t>(tile)] != c - 'a' + 'A')
                continue;
            const char owner = owners[static_cast<std::size_t>(tile)];
            two += owner == markOf(otherSide(side)) && !isProtected(owners, tile) ? 1 : 0;
            one += owner == 'g' ? 1 : 0;
        }
        const int fromTwo = std::min(need, two);
        total += 2 * fromTwo + std::min(need - fromTwo, one);
    }
    return total;
}

// The game refuses the word just played and each of its prefixes.
bool refusedAfter(const std::string& played, const std::string& word) {
    return played.compare(0, word.size(), word) == 0 && word.size() <= played.size();
}

struct Reply {
    bool found = false;
    std::string word;
    Owners after{};
};

// The opponent's best answer to played: of the words the game allows that score, the best
// standing, then the higher score, then the earlier word.
Reply bestReply(const std::string& played, const Owners& after, const std::string& letters,
                const std::vector<std::string>& words) {
    Reply best;
    if (gameOver(after))
        return best;
    Standing bestStanding;
    int bestScore = 0;
    for (const std::string& word : words) {
        if (refusedAfter(played, word))
            continue;
        const int points = score(word, letters, after, Side::Opponent);
        const Placement answer = bestPlacement(word, letters, after, Side::Opponent);
        if (!answer.found || points <= 0)
            continue;
        if (!best.found || answer.standing > bestStanding ||
            (answer.standing == bestStanding && points > bestScore)) {
            best = {true, word, answer.after};
            bestStanding = answer.standing;
            bestScore = points;
        }
    }
    return best;
}

}  // namespace referee

std::vector<int> sortedTiles(const MoveSearch& search, const WordRecord& word, TileMask used) {
    std::vector<int> tiles = search.tilesInWordOrder(word, used);
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

class RefereeBoards : public testing::TestWithParam<unsigned> {};

TEST_P(RefereeBoards, SearchAgreesWithTheReferee) {
    std::mt19937 random(GetParam());
    // Three letters over the whole board: many copies of each, so the tile choice matters.
    std::string letters;
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> owner(0, 2);
    referee::Owners owners;
    for (int tile = 0; tile < kTiles; ++tile) {
        letters += static_cast<char>('A' + letter(random));
        owners[static_cast<std::size_t>(tile)] = "gpo"[owner(random)];
    }
    const Position position = referee::positionOf(owners);
    const MoveSearch search(letters, position);
    // Chains of prefixes ("a", "ab", "abc", "abcab"), so that the prefix rule matters.
    const std::vector<std::string> texts{"a",  "ab",  "ba",   "abc", "cab",   "aab",   "abba",
                                         "cc", "bcb", "caca", "ccc", "abcab", "bbbbb", "c"};
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (const std::string& text : texts) {
        records.push_back(std::make_unique<WordRecord>(text));
        words.push_back(records.back().get());
    }

    // Each word's tile choice.
    std::vector<referee::Placement> placed;
    for (const WordRecord* word : words) {
        placed.push_back(referee::bestPlacement(word->word(), letters, owners, Side::Player));
        const referee::Placement& expected = placed.back();
        const auto play = search.bestPlay(*word, Side::Player, position);
        ASSERT_EQ(play.has_value(), expected.found) << word->word();
        if (!expected.found)
            continue;
        EXPECT_EQ(sortedTiles(search, *word, play->used), expected.tiles) << word->word();
        EXPECT_EQ(play->after, referee::positionOf(expected.after)) << word->word();
        EXPECT_EQ(play->outcome.end, expected.standing.end) << word->word();
        EXPECT_EQ(play->outcome.tiles, expected.standing.tiles) << word->word();
        EXPECT_EQ(play->outcome.protectedTiles, expected.standing.protectedTiles) << word->word();
    }

    // The player's candidates as the word search lists them: scoring above 0, highest first, then
    // the list's order.
    std::vector<std::size_t> candidates;
    for (std::size_t w = 0; w < texts.size(); ++w) {
        if (placed[w].found && referee::score(texts[w], letters, owners, Side::Player) > 0)
            candidates.push_back(w);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        return referee::score(texts[a], letters, owners, Side::Player) >
               referee::score(texts[b], letters, owners, Side::Player);
    });
    std::vector<const WordRecord*> candidateRecords;
    for (const std::size_t w : candidates) {
        EXPECT_EQ(search.score(*words[w], Side::Player, position),
                  referee::score(texts[w], letters, owners, Side::Player));
        candidateRecords.push_back(words[w]);
    }

    // First ply by standing, ties in the candidates' order; the best three get the opponent's
    // reply and are ordered by the position after it.
    struct Row {
        std::size_t order;  // in the candidates
        bool replied = false;
        std::string reply;
        referee::Owners afterReply;
    };
    std::vector<Row> table;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        table.push_back({i, false, {}, {}});
    const auto standing = [&](std::size_t i) { return placed[candidates[i]].standing; };
    std::stable_sort(table.begin(), table.end(), [&](const Row& a, const Row& b) {
        return standing(a.order) > standing(b.order);
    });
    MoveSettings settings;
    settings.repliesSearched = 3;
    const std::size_t searched = std::min(settings.repliesSearched, table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string& played = texts[candidates[table[i].order]];
        table[i].afterReply = placed[candidates[table[i].order]].after;
        if (i >= searched)
            continue;
        const referee::Reply reply =
            referee::bestReply(played, table[i].afterReply, letters, texts);
        table[i].replied = reply.found;
        table[i].reply = reply.word;
        if (reply.found)
            table[i].afterReply = reply.after;
    }
    std::stable_sort(
        table.begin(), table.begin() + static_cast<std::ptrdiff_t>(searched),
        [](const Row& a, const Row& b) {
            const referee::Standing x = referee::standingOf(a.afterReply, Side::Player);
            const referee::Standing y = referee::standingOf(b.afterReply, Side::Player);
            return std::pair(x.end, x.tiles) > std::pair(y.end, y.tiles);
        });

    const std::vector<Move> moves = search.findMoves(candidateRecords, words, settings);
    ASSERT_EQ(moves.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(moves[i].order, table[i].order) << "row " << i;
        EXPECT_EQ(moves[i].reply.has_value(), table[i].replied) << "row " << i;
        if (moves[i].reply) {
            EXPECT_EQ(moves[i].reply->word->word(), table[i].reply) << "row " << i;
            EXPECT_EQ(moves[i].reply->after, referee::positionOf(table[i].afterReply))
                << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RefereeBoards, testing::Range(1u, 25u));

// Replies that must go deep: the top-scoring words are refused (the word just played and its
// prefixes) or end the game behind, so the best reply lies several score levels down. The search
// picks the top levels' words out of the scores and sorts all of them only to go further; each
// level still has to be tried, its words in their own order. The letters A ... I stand on tiles
// no two of which touch, so that each one the player takes is worth 2 to the reply.
struct DeepReplyCase {
    const char* name;
    const char* owners;  // 25: 'g' unclaimed, 'p' the player's, 'o' the opponent's
    const char* move;    // the player's
    // The words the game allows (those played before and their prefixes already left out), in
    // dictionary order.
    std::vector<std::string> words;
    const char* reply;  // the move's
    int levels;         // the distinct scores at or above the reply's among the words
};

void PrintTo(const DeepReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class DeepReplies : public testing::TestWithParam<DeepReplyCase> {};

TEST_P(DeepReplies, EveryReplyAgreesWithTheReferee) {
    const DeepReplyCase& c = GetParam();
    const std::string letters =
        "AJBKC"
        "LMNOP"
        "DQERF"
        "STUVW"
        "GXHYI";
    referee::Owners owners;
    std::copy_n(c.owners, kTiles, owners.begin());
    const Position position = referee::positionOf(owners);
    const MoveSearch search(letters, position);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (const std::string& text : c.words) {
        records.push_back(std::make_unique<WordRecord>(text));
        words.push_back(records.back().get());
    }
    // The move first, then every other word as a move too: one reply a lane, each as deep as its
    // own move's prefixes make it.
    std::vector<std::string> texts{c.move};
    const WordRecord move(c.move);
    std::vector<const WordRecord*> candidates{&move};
    for (std::size_t w = 0; w < c.words.size(); ++w) {
        if (c.words[w] != c.move) {
            texts.push_back(c.words[w]);
            candidates.push_back(words[w]);
        }
    }
    MoveSettings settings;
    settings.repliesSearched = candidates.size();
    const std::vector<Move> moves = search.findMoves(candidates, words, settings);
    ASSERT_EQ(moves.size(), candidates.size());
    for (const Move& found : moves) {
        const std::string& played = texts[found.order];
        const referee::Placement placed =
            referee::bestPlacement(played, letters, owners, Side::Player);
        ASSERT_TRUE(placed.found) << played;
        const referee::Reply expected = referee::bestReply(played, placed.after, letters, c.words);
        ASSERT_TRUE(found.replySearched) << played;
        ASSERT_EQ(found.reply.has_value(), expected.found) << played;
        const auto alone = search.bestReply(found.play, words);
        ASSERT_EQ(alone.has_value(), expected.found) << played;
        if (!expected.found)
            continue;
        EXPECT_EQ(found.reply->word->word(), expected.word) << played;
        EXPECT_EQ(found.reply->after, referee::positionOf(expected.after)) << played;
        EXPECT_EQ(alone->word->word(), expected.word) << played;
        if (found.order == 0) {
            // The case is as deep as it says.
            EXPECT_EQ(expected.word, c.reply);
            const int replyScore =
                referee::score(expected.word, letters, placed.after, Side::Opponent);
            std::vector<int> levels;
            for (const std::string& word : c.words) {
                const int score = referee::score(word, letters, placed.after, Side::Opponent);
                if (score >= replyScore && score > 0 &&
                    std::find(levels.begin(), levels.end(), score) == levels.end())
                    levels.push_back(score);
            }
            EXPECT_EQ(static_cast<int>(levels.size()), c.levels);
        }
    }
}

// After "abcdefghi" the opponent's words scoring most are its prefixes, 2 a letter.
const std::vector<std::string> kChain{"a",      "ab",      "abc",      "abcd",     "abcde",
                                      "abcdef", "abcdefg", "abcdefgh", "abcdefghi"};

std::vector<std::string> chainAnd(std::vector<std::string> more) {
    std::vector<std::string> words = kChain;
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

constexpr const char* kUnclaimed = "ggggggggggggggggggggggggg";

INSTANTIATE_TEST_SUITE_P(
    Levels, DeepReplies,
    testing::Values(
        // The same letters twice: equal outcomes, the earlier word answers.
        DeepReplyCase{"First", kUnclaimed, "abcdefghi", chainAnd({"ihgfedcba", "hgfedcbai", "jk"}),
                      "ihgfedcba", 1},
        DeepReplyCase{"Second", kUnclaimed, "abcdefghi", chainAnd({"j", "hgfedcba"}), "hgfedcba",
                      2},
        DeepReplyCase{"Third", kUnclaimed, "abcdefghi", chainAnd({"gfedcba", "jklmnopqrstuv"}),
                      "gfedcba", 3},
        // Past the levels picked out of the scores: the equal words still in their own order.
        DeepReplyCase{"Fourth", kUnclaimed, "abcdefghi", chainAnd({"ihgfed", "fedcba", "jk"}),
                      "ihgfed", 4},
        DeepReplyCase{"Sixth", kUnclaimed, "abcdefghi", chainAnd({"jklm", "dcba", "jklmnop"}),
                      "dcba", 6},
        // Nothing but a word on one unclaimed tile: every prefix's level is gone through.
        DeepReplyCase{"BelowEveryPrefix", kUnclaimed, "abcdefghi", chainAnd({"j"}), "j", 10},
        // J and K are the last unclaimed tiles: every word using both ends the game with the
        // opponent behind, and the best reply is the first word that does not.
        DeepReplyCase{"BelowTheWordsEndingBehind",
                      "pgpgp"
                      "ppppp"
                      "ppppp"
                      "ppppp"
                      "ooooo",
                      "l",
                      {"jk", "jkabcmo", "ja", "jkabcm", "jkabc", "jab", "jkab"},
                      "jab",
                      5}),
    [](const testing::TestParamInfo<DeepReplyCase>& param) {
        return std::string(param.param.name);
    });

// Every way of taking each letter's copies (sets, not orders: the boards below have too many
// copies of one letter to place the word tile by tile).
void takeEvery(const std::vector<std::pair<char, int>>& need, std::size_t at, int from, int left,
               std::vector<int>& chosen, const std::string& letters, const referee::Owners& owners,
               referee::Placement& best) {
    if (at == need.size()) {
        referee::weigh(owners, Side::Player, chosen, best);
        return;
    }
    if (left == 0) {
        const int next = at + 1 < need.size() ? need[at + 1].second : 0;
        takeEvery(need, at + 1, 0, next, chosen, letters, owners, best);
        return;
    }
    for (int tile = from; tile < kTiles; ++tile) {
        if (letters[static_cast<std::size_t>(tile)] == need[at].first) {
            chosen.push_back(tile);
            takeEvery(need, at, tile + 1, left - 1, chosen, letters, owners, best);
            chosen.pop_back();
        }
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
    referee::Owners owners;
    owners.fill('g');
    for (int tile = 0; tile < kTiles; ++tile) {
        if (GetParam() % 2 == 1 && open(random))
            continue;
        owners[static_cast<std::size_t>(tile)] = mine(random) ? 'p' : 'o';
    }
    if (GetParam() % 2 == 0) {
        int freed = 0;
        for (int tile = 0; tile < kTiles && freed < 2; ++tile) {
            if (letters[static_cast<std::size_t>(tile)] == 'E' && tile % 7 == 3) {
                owners[static_cast<std::size_t>(tile)] = 'g';
                ++freed;
            }
        }
    }
    const Position position = referee::positionOf(owners);
    const MoveSearch search(letters, position);
    for (const char* text : {"eeee", "seeee", "eeeeee", "teeeees", "steeeeet", "eeeeeeeee"}) {
        const WordRecord word(text);
        std::vector<std::pair<char, int>> need;
        for (const char c : {'E', 'S', 'T'}) {
            const auto n = std::count(word.word().begin(), word.word().end(), c - 'A' + 'a');
            if (n > 0)
                need.emplace_back(c, static_cast<int>(n));
        }
        referee::Placement expected;
        std::vector<int> chosen;
        takeEvery(need, 0, 0, need.front().second, chosen, letters, owners, expected);
        const auto play = search.bestPlay(word, Side::Player, position);
        ASSERT_TRUE(play) << text;
        ASSERT_TRUE(expected.found) << text;
        EXPECT_EQ(play->outcome.end, expected.standing.end) << text;
        EXPECT_EQ(play->outcome.tiles, expected.standing.tiles) << text;
        EXPECT_EQ(play->outcome.protectedTiles, expected.standing.protectedTiles) << text;
        EXPECT_EQ(sortedTiles(search, word, play->used), expected.tiles) << text;
        EXPECT_EQ(play->after, referee::positionOf(expected.after)) << text;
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

// Thousands of candidates, some the board cannot spell: ranked in slices (side by side, or not)
// and in place, the moves are those of each word's best play, by outcome, equal ones in the
// candidates' order, whatever the slices and however the jobs are run.
struct ManyCandidatesCase {
    const char* name;
    std::size_t candidates;
    bool runner;   // the slices as jobs, run last first
    int unusable;  // one candidate in this many the board cannot spell (0: none)
};

void PrintTo(const ManyCandidatesCase& c, std::ostream* out) {
    *out << c.name;
}

class ManyCandidates : public testing::TestWithParam<ManyCandidatesCase> {};

TEST_P(ManyCandidates, RankAsAStableSortOfTheirPlays) {
    const ManyCandidatesCase& test = GetParam();
    const std::string letters = "ABCDEFGHIJKLMNOPRSTAEIOUE";
    const MoveSearch search(letters, positionOf("gbbrRbbrbrBbggrbggrgrggbb"));
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> tile(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(1, 6);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> candidates;
    for (std::size_t i = 0; i < test.candidates; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += static_cast<char>(letters[tile(random)] - 'A' + 'a');
        if (test.unusable > 0 && i % static_cast<std::size_t>(test.unusable) == 0)
            text += "zz";  // no Z on the board
        records.push_back(std::make_unique<WordRecord>(text));
        candidates.push_back(records.back().get());
    }
    struct Expected {
        std::size_t order;
        Play play;
    };
    std::vector<Expected> expected;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (const auto play = search.bestPlay(*candidates[i], Side::Player, search.position()))
            expected.push_back({i, *play});
    }
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
        return a.play.outcome > b.play.outcome;
    });
    const TaskRunner lastFirst = [](std::size_t count,
                                    const std::function<void(std::size_t)>& job) {
        for (std::size_t i = count; i > 0; --i)
            job(i - 1);
    };
    const std::vector<Move> moves = search.rankMoves(candidates, test.runner ? lastFirst : nullptr);
    ASSERT_EQ(moves.size(), expected.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        ASSERT_EQ(moves[i].order, expected[i].order) << "row " << i;
        EXPECT_EQ(moves[i].play.word, candidates[expected[i].order]) << "row " << i;
        EXPECT_EQ(moves[i].play.used, expected[i].play.used) << "row " << i;
        EXPECT_EQ(moves[i].play.after, expected[i].play.after) << "row " << i;
        EXPECT_FALSE(moves[i].reply) << "row " << i;
        // Only the play and its order are found here: the rest stays as a new move has it.
        EXPECT_FALSE(moves[i].replySearched) << "row " << i;
        EXPECT_FALSE(moves[i].opponentWinsAtOnce) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, ManyCandidates,
                         testing::Values(ManyCandidatesCase{"OneSlice", 1000, false, 0},
                                         ManyCandidatesCase{"OneSliceAndOne", 1025, true, 0},
                                         ManyCandidatesCase{"SlicesInTurn", 5000, false, 3},
                                         ManyCandidatesCase{"SlicesAsJobsLastFirst", 5000, true, 3},
                                         ManyCandidatesCase{"HalfUnspellable", 3000, true, 2},
                                         ManyCandidatesCase{"NoneSpellable", 3000, true, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vellicor::game
