// Working out the moves made between two boards of a game: played words checked against the new
// board, the rest inferred. A brute-force referee, written apart from the code under test with its
// own rules arithmetic, plays every word on every choice of tiles; random turns on boards of few
// letters must give exactly the referee's explanations. Table cases pin the choices the turn makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vellicor/game/inference.h"

namespace vellicor::game {
namespace {

// ---- The referee ----

enum class Owner { None, Player, Opponent };
using Owners = std::array<Owner, 25>;  // row by row

Owner ownerOf(Side side) {
    return side == Side::Player ? Owner::Player : Owner::Opponent;
}

Owners ownersOf(const Position& position) {
    Owners owners{};
    for (int t = 0; t < 25; ++t) {
        if (position.player & (1u << t))
            owners[t] = Owner::Player;
        if (position.opponent & (1u << t))
            owners[t] = Owner::Opponent;
    }
    return owners;
}

bool isProtected(const Owners& owners, int tile) {
    if (owners[tile] == Owner::None)
        return false;
    const int row = tile / 5;
    const int column = tile % 5;
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : steps) {
        const int r = row + step[0];
        const int c = column + step[1];
        if (r >= 0 && r < 5 && c >= 0 && c < 5 && owners[r * 5 + c] != owners[tile])
            return false;
    }
    return true;
}

Owners playTiles(const Owners& before, Side side, const std::vector<int>& tiles) {
    Owners after = before;
    for (const int tile : tiles) {
        const bool othersProtected = before[tile] != ownerOf(side) && before[tile] != Owner::None &&
                                     isProtected(before, tile);
        if (!othersProtected)
            after[tile] = ownerOf(side);
    }
    return after;
}

// Every set of distinct tiles that spells sorted (a word's letters in lower case, sorted; the
// board's in upper case): a repeated letter takes its tiles in rising order, so each set once.
void spellSorted(const std::string& letters, const std::string& sorted, std::size_t at,
                 std::vector<int>& chosen, std::vector<std::vector<int>>& out) {
    if (at == sorted.size()) {
        out.push_back(chosen);
        return;
    }
    const bool repeat = at > 0 && sorted[at] == sorted[at - 1];
    for (int tile = repeat ? chosen.back() + 1 : 0; tile < 25; ++tile) {
        if (letters[tile] != sorted[at] - 'a' + 'A')
            continue;
        chosen.push_back(tile);
        spellSorted(letters, sorted, at + 1, chosen, out);
        chosen.pop_back();
    }
}

void spellings(const std::string& letters, std::string word, std::size_t at,
               std::vector<int>& chosen, std::vector<std::vector<int>>& out) {
    std::sort(word.begin(), word.end());
    spellSorted(letters, word, at, chosen, out);
}

bool refusedBy(const std::vector<std::string>& played, const std::string& word) {
    return std::any_of(played.begin(), played.end(), [&](const std::string& earlier) {
        return earlier.compare(0, word.size(), word) == 0;
    });
}

using Sequences = std::set<std::vector<std::string>>;

// Every sequence of words, one per side in sides, that turns from into to; none refused by played
// or by an earlier word of the sequence.
void refereeSearch(const std::string& letters, const std::vector<std::string>& dictionary,
                   const Owners& from, const Owners& to, const std::vector<Side>& sides,
                   std::vector<std::string>& played, std::vector<std::string>& sequence,
                   Sequences& out) {
    for (int t = 0; t < 25; ++t) {
        if (from[t] != Owner::None && to[t] == Owner::None)
            return;  // no move frees a tile
    }
    if (sequence.size() == sides.size()) {
        if (from == to)
            out.insert(sequence);
        return;
    }
    const Side side = sides[sequence.size()];
    for (const std::string& word : dictionary) {
        if (refusedBy(played, word))
            continue;
        std::vector<std::vector<int>> ways;
        std::vector<int> chosen;
        spellings(letters, word, 0, chosen, ways);
        std::vector<Owners> reached;
        for (const auto& tiles : ways) {
            reached.push_back(playTiles(from, side, tiles));
        }
        std::sort(reached.begin(), reached.end());
        reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
        played.push_back(word);
        sequence.push_back(word);
        for (const Owners& next : reached) {
            refereeSearch(letters, dictionary, next, to, sides, played, sequence, out);
        }
        sequence.pop_back();
        played.pop_back();
    }
}

Sequences referee(const std::string& letters, const std::vector<std::string>& dictionary,
                  const Owners& from, const Owners& to, const std::vector<Side>& sides,
                  std::vector<std::string> played) {
    Sequences out;
    std::vector<std::string> sequence;
    refereeSearch(letters, dictionary, from, to, sides, played, sequence, out);
    return out;
}

// ---- Random turns against the referee ----

const std::vector<std::string> kSmallDictionary = {
    "ab",   "ba",  "abc", "cab", "bad", "dab", "cad",  "ace",  "bead", "bade", "dace", "aced",
    "cede", "deb", "bed", "be",  "ad",  "da",  "abed", "caba", "ebb",  "dee",  "ee",   "eddb"};

struct RandomTurn {
    std::string letters;
    Position before;
    Position after;
    std::vector<std::string> earlier;  // played before the last board
};

Position positionOf(const Owners& owners) {
    Position position;
    for (int t = 0; t < 25; ++t) {
        if (owners[t] == Owner::Player)
            position.player |= 1u << t;
        if (owners[t] == Owner::Opponent)
            position.opponent |= 1u << t;
    }
    return position;
}

// A board of the letters a-e on about half its tiles (so that a letter has two or three tiles to
// choose from) and Q elsewhere, owners at random, then moves of sides with random words and tiles.
RandomTurn randomTurn(std::mt19937& random, const std::vector<Side>& sides,
                      std::vector<std::string>* words) {
    RandomTurn turn;
    std::uniform_int_distribution<int> letter(0, 9);
    std::uniform_int_distribution<int> owner(0, 5);
    Owners owners{};
    for (int t = 0; t < 25; ++t) {
        const int drawn = letter(random);
        turn.letters += drawn < 5 ? static_cast<char>('A' + drawn) : 'Q';
        const int o = owner(random);
        owners[t] = o < 3 ? Owner::None : o < 4 ? Owner::Player : Owner::Opponent;
    }
    turn.before = positionOf(owners);
    std::uniform_int_distribution<std::size_t> pick(0, kSmallDictionary.size() - 1);
    turn.earlier = {kSmallDictionary[pick(random)]};
    std::vector<std::string> played = turn.earlier;
    for (const Side side : sides) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const std::string& word = kSmallDictionary[pick(random)];
            std::vector<std::vector<int>> ways;
            std::vector<int> chosen;
            spellings(turn.letters, word, 0, chosen, ways);
            if (ways.empty() || refusedBy(played, word))
                continue;
            std::uniform_int_distribution<std::size_t> way(0, ways.size() - 1);
            owners = playTiles(owners, side, ways[way(random)]);
            played.push_back(word);
            words->push_back(word);
            break;
        }
    }
    turn.after = positionOf(owners);
    return turn;
}

Sequences explanationsOf(const Turn& turn) {
    return Sequences(turn.explanations.begin(), turn.explanations.end());
}

std::vector<Side> inferredSides(const Turn& turn) {
    std::vector<Side> sides;
    for (const TurnMove& move : *turn.since) {
        if (move.known == Knowledge::Inferred)
            sides.push_back(move.by);
    }
    return sides;
}

// The first sequence of sides, in the order the turn tries them, that the referee can explain.
std::optional<std::pair<std::vector<Side>, Sequences>> firstExplained(
    const RandomTurn& turn, const std::vector<std::vector<Side>>& tried, const Owners& from,
    std::vector<std::string> played) {
    for (const auto& sides : tried) {
        Sequences found =
            referee(turn.letters, kSmallDictionary, from, ownersOf(turn.after), sides, played);
        if (!found.empty())
            return std::pair(sides, std::move(found));
    }
    return std::nullopt;
}

TEST(TurnReferee, NothingPlayedOnTheKnownTurnGivesExactlyTheRefereesExplanations) {
    std::mt19937 random(20);
    const Side P = Side::Player;
    const Side O = Side::Opponent;
    int pairsSeen = 0;
    for (int trial = 0; trial < 60; ++trial) {
        std::vector<std::string> words;
        const RandomTurn turn =
            randomTurn(random, trial % 3 == 0 ? std::vector{P} : std::vector{P, O}, &words);
        GameRecord record(turn.letters);
        record.play({turn.earlier.front(), O, Source::Inferred});
        record.setLastPosition(turn.before);
        record.setToMove(P);
        const Turn inferred = inferTurn(record, turn.after, kSmallDictionary);
        const auto expected = firstExplained(turn, {{}, {P}, {P, O}, {O}, {O, P}},
                                             ownersOf(turn.before), turn.earlier);
        ASSERT_TRUE(expected) << "the moves made explain the board";
        ASSERT_TRUE(inferred.since) << inferred.why << " trial " << trial;
        EXPECT_FALSE(inferred.cut);
        EXPECT_EQ(inferredSides(inferred), expected->first) << "trial " << trial;
        EXPECT_EQ(explanationsOf(inferred), expected->second) << "trial " << trial;
        EXPECT_TRUE(inferred.contradicted.empty());
        pairsSeen += expected->first.size() == 2 ? 1 : 0;
    }
    EXPECT_GT(pairsSeen, 15);  // the trials reach the two-move case, not only one move
}

TEST(TurnReferee, APlayedWordIsAppliedFirstAndTheReplyInferred) {
    std::mt19937 random(21);
    const Side P = Side::Player;
    const Side O = Side::Opponent;
    for (int trial = 0; trial < 80; ++trial) {
        std::vector<std::string> words;
        const RandomTurn turn = randomTurn(random, {P, O}, &words);
        if (words.empty())
            continue;
        GameRecord record(turn.letters);
        record.play({turn.earlier.front(), O, Source::Inferred});
        record.setLastPosition(turn.before);
        record.play({words.front(), P, Source::Clicked});
        const Turn inferred = inferTurn(record, turn.after, kSmallDictionary);
        ASSERT_TRUE(inferred.since) << inferred.why << " trial " << trial;
        EXPECT_TRUE(inferred.contradicted.empty()) << "trial " << trial;
        ASSERT_FALSE(inferred.since->empty());
        EXPECT_EQ(inferred.since->front(), (TurnMove{P, Knowledge::Played, {words.front()}}));

        // The referee: the clicked word on every choice of tiles, then what the turn infers.
        std::vector<std::string> played = turn.earlier;
        played.push_back(words.front());
        std::vector<std::vector<int>> ways;
        std::vector<int> chosen;
        spellings(turn.letters, words.front(), 0, chosen, ways);
        Sequences expected;
        std::vector<Side> expectedSides;
        for (const auto& sides : std::vector<std::vector<Side>>{{}, {O}, {O, P}}) {
            for (const auto& tiles : ways) {
                const Owners between = playTiles(ownersOf(turn.before), P, tiles);
                const Sequences found = referee(turn.letters, kSmallDictionary, between,
                                                ownersOf(turn.after), sides, played);
                expected.insert(found.begin(), found.end());
            }
            if (!expected.empty()) {
                expectedSides = sides;
                break;
            }
        }
        EXPECT_EQ(inferredSides(inferred), expectedSides) << "trial " << trial;
        EXPECT_EQ(explanationsOf(inferred), expected) << "trial " << trial;
        EXPECT_EQ(inferred.toMove, otherSide(inferred.since->back().by));
    }
}

// ---- Table cases on one board ----
//   C A T S Z
//   D O G E Z
//   Q Q Q Q Q   (three more rows of Q)

const std::string kLetters = "CATSZDOGEZQQQQQQQQQQQQQQQ";
const std::vector<std::string> kCandidates = {"cat", "cats", "act", "at", "scat", "cast", "dog",
                                              "god", "dote", "do",  "go", "toe",  "zz"};

Position at(std::string codes) {
    std::erase(codes, ' ');
    const auto position = parseRoleCodes(codes);
    EXPECT_TRUE(position) << codes;
    return position.value_or(Position{});
}

struct TurnCase {
    const char* name;
    const char* before;
    const char* after;
    std::optional<Side> toMove;     // whose move it was on the last board
    std::vector<PlayedWord> given;  // played since the last board
    std::optional<std::vector<TurnMove>> since;
    std::vector<std::string> contradicted;
    std::optional<Side> nextToMove;
    std::optional<Side> wordlessMoveBy = std::nullopt;
};

const Side P = Side::Player;
const Side O = Side::Opponent;
const Knowledge Played = Knowledge::Played;
const Knowledge Inferred = Knowledge::Inferred;
const char* const kEmpty = "ggggg ggggg ggggg ggggg ggggg";

class TurnTable : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnTable, MovesWorkedOut) {
    const TurnCase& c = GetParam();
    GameRecord record(kLetters);
    record.setLastPosition(at(c.before));
    record.setToMove(c.toMove);
    for (const PlayedWord& word : c.given) {
        record.play(word);
    }
    const Turn turn = inferTurn(record, at(c.after), kCandidates);
    EXPECT_EQ(turn.since, c.since) << turn.why;
    EXPECT_EQ(turn.since.has_value(), turn.why.empty());
    std::vector<std::string> contradicted;
    for (const PlayedWord& word : turn.contradicted) {
        contradicted.push_back(word.word);
    }
    EXPECT_EQ(contradicted, c.contradicted);
    EXPECT_EQ(turn.toMove, c.nextToMove);
    EXPECT_EQ(turn.wordlessMoveBy, c.wordlessMoveBy);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnTable,
    ::testing::Values(
        TurnCase{"ClickedWordThenTheOpponentsReply",
                 kEmpty,
                 "bbbgg rrrgg ggggg ggggg ggggg",
                 P,
                 {{"cat", P, Source::Clicked}},
                 std::vector<TurnMove>{{P, Played, {"cat"}}, {O, Inferred, {"dog", "god"}}},
                 {},
                 P},
        TurnCase{"ClickedWordAloneIsTheWholeTurn",
                 kEmpty,
                 "bbbgg ggggg ggggg ggggg ggggg",
                 P,
                 {{"act", P, Source::Clicked}},
                 std::vector<TurnMove>{{P, Played, {"act"}}},
                 {},
                 O},
        TurnCase{
            "TheReplyRetookTheClickedWordsTiles",
            kEmpty,
            "rrrrg ggggg ggggg ggggg ggggg",
            P,
            {{"cat", P, Source::Clicked}},
            std::vector<TurnMove>{{P, Played, {"cat"}}, {O, Inferred, {"cats", "scat", "cast"}}},
            {},
            P},
        TurnCase{"AClickedWordTheBoardContradictsIsFlaggedAndTheTurnInferred",
                 kEmpty,
                 "bbbgg ggggg ggggg ggggg ggggg",
                 P,
                 {{"dog", P, Source::Clicked}},
                 std::vector<TurnMove>{{P, Inferred, {"cat", "act"}}},
                 {"dog"},
                 O},
        TurnCase{"NothingClickedTheOpponentsMoveOnItsTurn",
                 "bbbgg ggggg ggggg ggggg ggggg",
                 "bbbgg rrrgg ggggg ggggg ggggg",
                 O,
                 {},
                 std::vector<TurnMove>{{O, Inferred, {"dog", "god"}}},
                 {},
                 P},
        TurnCase{
            "NothingClickedBothSidesMovedThePlayerFirst",
            kEmpty,
            "bbbgg rrrgg ggggg ggggg ggggg",
            std::nullopt,
            {},
            std::vector<TurnMove>{{P, Inferred, {"cat", "act"}}, {O, Inferred, {"dog", "god"}}},
            {},
            P},
        TurnCase{
            "TheOpponentFirstWhenItWasItsTurn",
            kEmpty,
            "bbbgg rrrgg ggggg ggggg ggggg",
            O,
            {},
            std::vector<TurnMove>{{O, Inferred, {"dog", "god"}}, {P, Inferred, {"cat", "act"}}},
            {},
            O},
        TurnCase{"OnlyTheOpponentGainedThoughThePlayerWasToMove",
                 // the player's word: tiles the reply then took (or only the player's own)
                 "gggbg ggggg ggggg ggggg ggggg",
                 "rrrbg ggggg ggggg ggggg ggggg",
                 P,
                 {},
                 std::vector<TurnMove>{{P, Inferred, {"cat", "cats", "act", "scat", "cast", "at"}},
                                       {O, Inferred, {"act", "cat"}}},
                 {},
                 P},
        TurnCase{"ThePlayersOwnMoveOnlyLeavesTheOpponentToMove",
                 kEmpty,
                 "bbbbg ggggg ggggg ggggg ggggg",
                 P,
                 {},
                 std::vector<TurnMove>{{P, Inferred, {"cats", "scat", "cast"}}},
                 {},
                 O},
        TurnCase{"NothingHappenedKeepsTheTurn",
                 "bbbgg ggggg ggggg ggggg ggggg",
                 "bbbgg ggggg ggggg ggggg ggggg",
                 O,
                 {},
                 std::vector<TurnMove>{},
                 {},
                 O},
        TurnCase{"ATileLostItsOwner",
                 "bbbgg ggggg ggggg ggggg ggggg",
                 "bbggg ggggg ggggg ggggg ggggg",
                 P,
                 {},
                 std::nullopt,
                 {},
                 std::nullopt},
        TurnCase{"NoWordsExplainIt",
                 kEmpty,
                 "bgggb ggggg ggggg ggggg ggggb",
                 P,
                 {},
                 std::nullopt,
                 {},
                 std::nullopt,
                 P},
        TurnCase{"NoWordsExplainItNorDoesOneSidesMove",
                 kEmpty,
                 "bgggr ggggg ggggg ggggg ggggb",
                 P,
                 {},
                 std::nullopt,
                 {},
                 std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Turn, ALaterWordOfTheTurnIsNeitherTheEarlierWordNorItsPrefix) {
    GameRecord record(kLetters);
    record.setLastPosition(at(kEmpty));
    record.setToMove(P);
    // The player took S C A T (S is still the player's), the opponent took C A T back.
    const Turn back = inferTurn(record, at("rrrbg ggggg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(back.since) << back.why;
    const Sequences retaken = explanationsOf(back);
    EXPECT_FALSE(retaken.contains({"cats", "cat"}));  // a prefix of the earlier word
    EXPECT_TRUE(retaken.contains({"cats", "act"}));
    EXPECT_TRUE(retaken.contains({"scat", "cat"}));
    // The opponent holds C A T S: after "cat", "cats" is allowed.
    const Turn longer = inferTurn(record, at("rrrrg ggggg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(longer.since) << longer.why;
    EXPECT_TRUE(explanationsOf(longer).contains({"cat", "cats"}));
    EXPECT_FALSE(explanationsOf(longer).contains({"cats", "cats"}));
}

TEST(Turn, WordsPlayedEarlierInTheGameAndTheirPrefixesAreNeverInferred) {
    GameRecord record(kLetters);
    record.play({"cats", O, Source::Inferred});
    record.setLastPosition(at(kEmpty));
    const Turn turn = inferTurn(record, at("bbbgg ggggg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(turn.since);
    EXPECT_EQ(*turn.since, (std::vector<TurnMove>{{P, Inferred, {"act"}}}));
}

TEST(Turn, PairsAreRankedByWhatTheFirstMoveGained) {
    // The player held S; "cats" (three tiles taken) and "at" (two) can both be the player's move
    // that the opponent's "act" or "cat" then took back: the bigger move comes first.
    GameRecord record(kLetters);
    record.setLastPosition(at("gggbg ggggg ggggg ggggg ggggg"));
    record.setToMove(P);
    const Turn turn = inferTurn(record, at("rrrbg ggggg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(turn.since);
    ASSERT_GE(turn.explanations.size(), 2u);
    const auto position = [&](const std::vector<std::string>& pair) {
        return std::find(turn.explanations.begin(), turn.explanations.end(), pair) -
               turn.explanations.begin();
    };
    EXPECT_LT(position({"cats", "act"}), position({"at", "act"}));
    EXPECT_LT(position({"cat", "act"}), position({"at", "cat"}));
    EXPECT_EQ(turn.explanations.back().front(), "at");
}

// More explanations than are kept: the likeliest pairs (the biggest first moves) fill the list,
// yet each move's words still hold every word found, so the true one can be chosen.
TEST(Turn, EachMovesWordsHoldTheWordsOfExplanationsBeyondThoseKept) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // The player took A B C and the opponent F G H. Every order of A B C with any of F G H (which
    // the opponent then took back) can be the player's word, every order of F G H the reply's.
    std::vector<std::string> candidates;
    for (const std::string extra : {"", "f", "g", "h", "fg", "fh", "gh", "fgh"}) {
        std::string word = "abc" + extra;
        std::sort(word.begin(), word.end());
        do {
            candidates.push_back(word);
        } while (std::next_permutation(word.begin(), word.end()));
    }
    const std::size_t playersWords = candidates.size();
    std::string reply = "fgh";
    do {
        candidates.push_back(reply);
    } while (std::next_permutation(reply.begin(), reply.end()));
    GameRecord record(letters);
    record.setLastPosition(at(kEmpty));
    record.setToMove(P);
    const Turn turn = inferTurn(record, at("bbbgg rrrgg ggggg ggggg ggggg"), candidates);
    ASSERT_TRUE(turn.since) << turn.why;
    ASSERT_EQ(turn.since->size(), 2u);
    EXPECT_TRUE(turn.cut);
    EXPECT_EQ(turn.explanations.size(), kMaxExplanations);
    // The six-letter words took most: the kept pairs are all theirs.
    EXPECT_EQ(turn.explanations.back().front().size(), 6u);
    const auto& mine = turn.since->front().words;
    EXPECT_EQ(mine.size(), playersWords);
    EXPECT_NE(std::find(mine.begin(), mine.end(), "abc"), mine.end());
    EXPECT_EQ(mine.front().size(), 6u);  // the likeliest first
}

TEST(Turn, AWordOfManyEqualTilesStopsAtTheBudgetAndSaysSo) {
    // Twelve "a"s on a board of 25: millions of ways to take the tiles.
    const std::string letters(25, 'A');
    GameRecord record(letters);
    record.setLastPosition(Position{});
    record.play({std::string(12, 'a'), P, Source::Clicked});
    Position after;
    after.player = kAllTiles & 0x0fff;
    after.opponent = kAllTiles & ~after.player;
    const Turn turn = inferTurn(record, after, std::vector<std::string>{std::string(13, 'a')});
    EXPECT_TRUE(turn.cut);
}

TEST(Turn, ObservingPlaysTheSureWordsAndKeepsWhoseTurnItIs) {
    GameRecord record(kLetters);
    EXPECT_FALSE(observeTurn(record, at(kEmpty), kCandidates));  // the first board
    record.play({"cat", P, Source::Clicked});
    // The clicked word, then the opponent's "dote": D O E, and T taken from the player.
    const auto turn = observeTurn(record, at("bbrgg rrgrg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(turn && turn->since) << (turn ? turn->why : "");
    EXPECT_EQ(record.played(), (std::vector<PlayedWord>{{"cat", P, Source::Clicked},
                                                        {"dote", O, Source::Inferred}}));
    EXPECT_EQ(record.toMove(), P);
    EXPECT_EQ(record.playedAtLastPosition(), 2u);

    // Three words fit the player's next move (T back, and S): none is played, and it is the
    // opponent's turn.
    const auto open = observeTurn(record, at("bbbbg rrgrg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(open && open->since);
    EXPECT_EQ(record.played().size(), 2u);
    EXPECT_EQ(record.toMove(), O);
    // A board without owners changes nothing.
    EXPECT_FALSE(observeTurn(record, std::nullopt, kCandidates));
    EXPECT_EQ(record.lastPosition(), at("bbbbg rrgrg ggggg ggggg ggggg"));
}

// The window reads the newest picture at every activation: the board the player clicked a word
// on comes back before the player has played it. Nothing happened: the word is still the move the
// next board shows, neither contradicted nor settled.
TEST(Turn, TheSameBoardAgainAfterAClickLeavesTheWordGivenForTheNextBoard) {
    GameRecord record(kLetters);
    EXPECT_FALSE(observeTurn(record, at(kEmpty), kCandidates));
    record.setToMove(P);
    record.play({"cat", P, Source::Clicked});
    const auto same = observeTurn(record, at(kEmpty), kCandidates);
    ASSERT_TRUE(same && same->since);
    EXPECT_TRUE(same->since->empty());
    EXPECT_TRUE(same->contradicted.empty());
    EXPECT_EQ(same->toMove, O);
    EXPECT_EQ(record.playedAtLastPosition(), 0u);

    const auto turn = observeTurn(record, at("bbbgg rrrgg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(turn && turn->since) << (turn ? turn->why : "");
    EXPECT_EQ(*turn->since,
              (std::vector<TurnMove>{{P, Played, {"cat"}}, {O, Inferred, {"dog", "god"}}}));
    EXPECT_TRUE(turn->contradicted.empty());
    EXPECT_EQ(turn->toMove, P);
}

TEST(Turn, WordsTypedBeforeTheFirstBoardAreTheMovesOfTheNextTurn) {
    GameRecord record(kLetters);
    record.play({"cat", P, Source::Typed});
    EXPECT_FALSE(observeTurn(record, at(kEmpty), kCandidates));
    const auto turn = observeTurn(record, at("bbbgg rrrgg ggggg ggggg ggggg"), kCandidates);
    ASSERT_TRUE(turn && turn->since);
    EXPECT_EQ(*turn->since,
              (std::vector<TurnMove>{{P, Played, {"cat"}}, {O, Inferred, {"dog", "god"}}}));
}

}  // namespace
}  // namespace vellicor::game
