// The mark "the opponent can then win at once", on generated positions, for every move (not only
// the searched few) against a brute force over every way of playing every word the game allows;
// and where a reply is searched, the reply and the mark agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vellicor/game/move_search.h"
#include "vellicor/values/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor::game {
namespace {

// The rules written out tile by tile: the opponent's move on after, and whether it ends the game
// with the opponent ahead.
class Rules {
  public:
    Rules(std::string letters, const Position& after) : letters_(std::move(letters)) {
        for (int tile = 0; tile < kTiles; ++tile) {
            const TileMask bit = tileBit(tile);
            owners_[static_cast<std::size_t>(tile)] = (after.player & bit) != 0     ? 'p'
                                                      : (after.opponent & bit) != 0 ? 'o'
                                                                                    : 'g';
        }
    }

    // Some way of playing word (any of its tiles, each once) ends the game with the opponent
    // ahead.
    [[nodiscard]] bool endsAhead(const std::string& word) const {
        std::vector<int> chosen;
        return tryEvery(word, chosen);
    }

  private:
    [[nodiscard]] bool isProtected(int tile) const {
        const char owner = owners_[static_cast<std::size_t>(tile)];
        if (owner == 'g')
            return false;
        const int row = tile / kSide;
        const int column = tile % kSide;
        const auto same = [&](int r, int c) {
            return r < 0 || r >= kSide || c < 0 || c >= kSide ||
                   owners_[static_cast<std::size_t>(r * kSide + c)] == owner;
        };
        return same(row - 1, column) && same(row + 1, column) && same(row, column - 1) &&
               same(row, column + 1);
    }

    [[nodiscard]] bool winsWith(const std::vector<int>& tiles) const {
        std::array<char, kTiles> after = owners_;
        for (const int tile : tiles) {
            if (owners_[static_cast<std::size_t>(tile)] == 'p' && isProtected(tile))
                continue;
            after[static_cast<std::size_t>(tile)] = 'o';
        }
        if (std::count(after.begin(), after.end(), 'g') > 0)
            return false;
        return std::count(after.begin(), after.end(), 'o') >
               std::count(after.begin(), after.end(), 'p');
    }

    // Every assignment of distinct tiles to the word's letters, in word order.
    bool tryEvery(const std::string& word, std::vector<int>& chosen) const {
        if (chosen.size() == word.size())
            return winsWith(chosen);
        const char wanted = static_cast<char>(word[chosen.size()] - 'a' + 'A');
        for (int tile = 0; tile < kTiles; ++tile) {
            if (letters_[static_cast<std::size_t>(tile)] != wanted ||
                std::find(chosen.begin(), chosen.end(), tile) != chosen.end())
                continue;
            chosen.push_back(tile);
            const bool wins = tryEvery(word, chosen);
            chosen.pop_back();
            if (wins)
                return true;
        }
        return false;
    }

    std::string letters_;
    std::array<char, kTiles> owners_{};
};

// The game refuses the word just played and each of its prefixes.
bool refusedAfter(const std::string& played, const std::string& word) {
    return played.starts_with(word);
}

struct Generated {
    std::string letters;
    Position position;
    std::vector<std::string> texts;
};

// Four letters, few of them unclaimed (so that endings are common), words with prefix chains.
Generated generate(unsigned seed) {
    std::mt19937 random(seed);
    Generated generated;
    std::uniform_int_distribution<int> letter(0, 3);
    const int unclaimed = 1 + static_cast<int>(seed % 5);
    std::vector<int> tiles(kTiles);
    for (int tile = 0; tile < kTiles; ++tile) {
        generated.letters += static_cast<char>('A' + letter(random));
        tiles[static_cast<std::size_t>(tile)] = tile;
    }
    std::shuffle(tiles.begin(), tiles.end(), random);
    std::bernoulli_distribution player(0.5);
    for (std::size_t i = static_cast<std::size_t>(unclaimed); i < tiles.size(); ++i) {
        (player(random) ? generated.position.player : generated.position.opponent) |=
            tileBit(tiles[i]);
    }
    std::uniform_int_distribution<int> length(1, 6);
    for (int w = 0; w < 40; ++w) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += static_cast<char>('a' + letter(random));
        generated.texts.push_back(text);
        if (w % 4 == 0 && text.size() > 1)
            generated.texts.push_back(text.substr(0, text.size() - 1));  // a prefix, played too
    }
    std::sort(generated.texts.begin(), generated.texts.end());
    generated.texts.erase(std::unique(generated.texts.begin(), generated.texts.end()),
                          generated.texts.end());
    return generated;
}

// The records of a test's word texts, kept alive beside the pointers a search takes.
struct Records {
    template <typename Texts>
    explicit Records(const Texts& texts) {
        for (const auto& text : texts) {
            owned.push_back(std::make_unique<WordRecord>(text));
            words.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<WordRecord>> owned;
    std::vector<const WordRecord*> words;
};

class OpponentWinsBoards : public testing::TestWithParam<unsigned> {};

TEST_P(OpponentWinsBoards, EveryMoveIsMarkedAsTheRulesSay) {
    const Generated g = generate(GetParam());
    const Records records(g.texts);
    const std::vector<const WordRecord*>& words = records.words;
    const MoveSearch search(g.letters, g.position);
    MoveSettings settings;
    settings.repliesSearched = 2;  // most moves get no reply: the mark must not need one
    const std::vector<Move> moves = search.findMoves(words, words, settings);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        const std::string& played = move.play.word->word();
        const Rules rules(g.letters, move.play.after);
        bool expected = false;
        for (const std::string& text : g.texts) {
            if (!move.play.after.gameOver() && !refusedAfter(played, text) &&
                rules.endsAhead(text)) {
                expected = true;
                break;
            }
        }
        EXPECT_EQ(move.opponentCanWin(), expected) << "row " << i << " " << played;
    }
}

TEST_P(OpponentWinsBoards, ASearchedReplyAgreesWithTheMark) {
    const Generated g = generate(GetParam());
    const Records records(g.texts);
    const std::vector<const WordRecord*>& words = records.words;
    const MoveSearch search(g.letters, g.position);
    std::vector<Move> moves = search.rankMoves(words);
    search.markOpponentWins(moves, words);
    MoveSettings settings;
    settings.repliesSearched = moves.size();
    search.addReplies(moves, words, settings);
    for (const Move& move : moves) {
        ASSERT_TRUE(move.replySearched);
        const bool replyWins = move.reply && move.reply->outcome.end > 0;
        EXPECT_EQ(move.opponentWinsAtOnce, replyWins) << move.play.word->word();
    }
}

// Enough seeds that every count of unclaimed tiles (1 to 5) comes several times.
INSTANTIATE_TEST_SUITE_P(Seeds, OpponentWinsBoards, testing::Range(1u, 41u));

// Fixed cases: what makes the mark and what stops it. Q is a letter no word uses.
struct MarkCase {
    const char* name;
    const char* letters;
    const char* roles;
    std::vector<const char*> words;  // dictionary order; every one is also the player's move
    const char* move;                // the row looked at
    bool marked;
    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

class OpponentWinsCases : public testing::TestWithParam<MarkCase> {};

TEST_P(OpponentWinsCases, MarkFollowsTheRules) {
    const MarkCase& c = GetParam();
    const Position position = parseRoleCodes(c.roles).value_or(Position{});
    const MoveSearch search(c.letters, position);
    const Records records(c.words);
    const std::vector<const WordRecord*>& words = records.words;
    MoveSettings none;
    none.repliesSearched = 0;
    const std::vector<Move> moves = search.findMoves(words, words, none);
    const auto move = std::find_if(moves.begin(), moves.end(),
                                   [&](const Move& m) { return m.play.word->word() == c.move; });
    ASSERT_NE(move, moves.end());
    EXPECT_FALSE(move->replySearched);
    EXPECT_EQ(move->opponentCanWin(), c.marked);
}

// A B C unclaimed, the opponent 12 tiles, the player 10.
constexpr const char* kAbc =
    "ABCQQ"
    "QQQQQ"
    "QQQQQ"
    "QQQQQ"
    "QQQQQ";
constexpr const char* kOpponentAhead =
    "gggrr"
    "rrrrr"
    "rrrrr"
    "bbbbb"
    "bbbbb";
// A and three Bs unclaimed, the opponent 11, the player 10.
constexpr const char* kAbbb =
    "ABBBQ"
    "QQQQQ"
    "QQQQQ"
    "QQQQQ"
    "QQQQQ";
constexpr const char* kFourLeft =
    "ggggr"
    "rrrrr"
    "rrrrr"
    "bbbbb"
    "bbbbb";

INSTANTIATE_TEST_SUITE_P(
    Rules, OpponentWinsCases,
    testing::Values(
        MarkCase{"AWordTakingTheRestWins", kAbc, kOpponentAhead, {"a", "bc"}, "a", true},
        // After "a", "ab" takes A back and B, but C stays unclaimed.
        MarkCase{
            "AWordLeavingATileUnclaimedDoesNotEnd", kAbc, kOpponentAhead, {"a", "ab"}, "a", false},
        // The player holds 14: "bc" would end the game with the opponent at 10 against 15.
        MarkCase{"AnEndingBehindIsNoWin",
                 kAbc,
                 "gggbb"
                 "bbbbb"
                 "bbbbb"
                 "bbrrr"
                 "rrrrr",
                 {"a", "bc"},
                 "a",
                 false},
        MarkCase{
            "AMoveThatEndsTheGameIsNotMarked", kAbc, kOpponentAhead, {"abc", "bc"}, "abc", false},
        // After "abb" one B is left, and "ab" would take it and A ahead: but it is a prefix of
        // the word just played.
        MarkCase{"APrefixOfTheMoveIsRefused", kAbbb, kFourLeft, {"ab", "abb"}, "abb", false},
        // After "ab" the longer "abb" stays allowed, and takes the two Bs left and A.
        MarkCase{"ALongerWordThanTheMoveIsAllowed", kAbbb, kFourLeft, {"ab", "abb"}, "ab", true},
        // "b" alone would take the last B, but the move itself is refused to the opponent.
        MarkCase{"TheMoveItselfIsRefused", kAbbb, kFourLeft, {"abbb", "ab", "b"}, "abbb", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vellicor::game
