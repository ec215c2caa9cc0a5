#include "vellicor/game/inference.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "vellicor/game/move_search.h"

namespace vellicor::game {

namespace {

using LetterCounts = std::array<int, 26>;

// Counts the letters of the tiles in mask; false when one of them is not a letter a-z.
bool countTiles(std::string_view letters, TileMask mask, LetterCounts& counts) {
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((mask & tileBit(tile)) == 0)
            continue;
        if (static_cast<std::size_t>(tile) >= letters.size())
            return false;
        char c = letters[static_cast<std::size_t>(tile)];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false;
        ++counts[static_cast<std::size_t>(c - 'a')];
    }
    return true;
}

}  // namespace

std::optional<MoveChange> explainChange(const Position& before, const Position& after,
                                        std::string* why) {
    const auto fail = [&](const char* sentence) -> std::optional<MoveChange> {
        if (why)
            *why = sentence;
        return std::nullopt;
    };
    const TileMask changed =
        ((before.player ^ after.player) | (before.opponent ^ after.opponent)) & kAllTiles;
    if (changed == 0)
        return fail("No tile changed hands since the last board.");
    if ((changed & after.unclaimed()) != 0)
        return fail("A tile lost its owner, which no move does: this is not the next board.");
    const TileMask toPlayer = changed & after.player;
    const TileMask toOpponent = changed & after.opponent;
    if (toPlayer != 0 && toOpponent != 0)
        return fail("Both sides gained tiles since the last board: more than one move was made.");
    const Side by = toPlayer != 0 ? Side::Player : Side::Opponent;
    const Side other = otherSide(by);
    if ((changed & before.protectedOf(other)) != 0) {
        return fail(by == Side::Player
                        ? "You took a tile that was protected, which no move does."
                        : "The opponent took a tile that was protected, which no move does.");
    }
    return MoveChange{by, changed, before.of(by) | before.protectedOf(other)};
}

bool fitsChange(std::string_view word, std::string_view letters, const MoveChange& change) {
    LetterCounts least{};
    LetterCounts most{};
    if (!countTiles(letters, change.changed, least) ||
        !countTiles(letters, change.mayUse & ~change.changed, most)) {
        return false;
    }
    LetterCounts used{};
    for (char c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false;
        ++used[static_cast<std::size_t>(c - 'a')];
    }
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (used[k] < least[k] || used[k] > least[k] + most[k])
            return false;
    }
    return true;
}

Inference inferMove(const GameRecord& record, const Position& after,
                    std::span<const std::string> candidates) {
    Inference inference;
    if (!record.lastPosition()) {
        inference.why = "There is no earlier board of this game to compare with.";
        return inference;
    }
    inference.move = explainChange(*record.lastPosition(), after, &inference.why);
    if (!inference.move)
        return inference;
    const MoveChange& move = *inference.move;
    const std::string& letters = record.name();
    const auto& played = record.played();
    for (std::size_t i = record.playedAtLastPosition(); i < played.size(); ++i) {
        if (played[i].by == move.by && fitsChange(played[i].word, letters, move)) {
            inference.alreadyPlayed = played[i].word;
            return inference;
        }
    }
    std::unordered_set<std::string_view> seen;
    for (const std::string& word : candidates) {
        if (word.empty() || record.refuses(word) || !fitsChange(word, letters, move))
            continue;
        if (seen.insert(word).second)
            inference.words.push_back(word);
    }
    return inference;
}

std::optional<Inference> observePosition(GameRecord& record, const std::optional<Position>& after,
                                         std::span<const std::string> candidates) {
    std::optional<Inference> inference;
    if (after && record.lastPosition()) {
        inference = inferMove(record, *after, candidates);
        if (inference->move && inference->words.size() == 1) {
            record.play({inference->words.front(), inference->move->by, Source::Inferred});
        }
    }
    if (after)
        record.setLastPosition(after);
    return inference;
}

}  // namespace vellicor::game

// ---- A turn: several moves between two boards ----

namespace vellicor::game {

namespace {

constexpr std::size_t kLetters = 26;

// The letter of each tile as a set of tiles per letter.
struct BoardLetters {
    std::array<TileMask, kLetters> tilesOf{};

    explicit BoardLetters(std::string_view letters) {
        for (int tile = 0; tile < kTiles && static_cast<std::size_t>(tile) < letters.size();
             ++tile) {
            const int letter = letterIndex(letters[static_cast<std::size_t>(tile)]);
            if (letter >= 0)
                tilesOf[static_cast<std::size_t>(letter)] |= tileBit(tile);
        }
    }

    [[nodiscard]] LetterCounts count(TileMask mask) const {
        LetterCounts counts{};
        for (std::size_t k = 0; k < kLetters; ++k) {
            counts[k] = tileCount(mask & tilesOf[k]);
        }
        return counts;
    }

    static int letterIndex(char c) {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a';
        return -1;
    }
};

struct Candidate {
    std::string_view word;
    LetterCounts counts{};
};

// The candidates the game does not refuse, each once, in their order; words with a character
// other than a letter spell nothing and are left out.
std::vector<Candidate> usableCandidates(std::span<const std::string> words,
                                        const RefusedWords& refused) {
    std::vector<Candidate> usable;
    std::unordered_set<std::string_view> seen;
    for (const std::string& word : words) {
        if (word.empty() || refused.refuses(word) || !seen.insert(word).second)
            continue;
        Candidate candidate{word, {}};
        bool letters = true;
        for (const char c : word) {
            const int letter = BoardLetters::letterIndex(c);
            letters = letters && letter >= 0;
            if (letter >= 0)
                ++candidate.counts[static_cast<std::size_t>(letter)];
        }
        if (letters)
            usable.push_back(candidate);
    }
    return usable;
}

// word uses every tile counted in least and any of most at most once each.
bool countsFit(const LetterCounts& word, const LetterCounts& least, const LetterCounts& most) {
    for (std::size_t k = 0; k < kLetters; ++k) {
        if (word[k] < least[k] || word[k] > least[k] + most[k])
            return false;
    }
    return true;
}

// Whether later, spelled after earlier in the same turn, is refused by it: the same word or one
// of its prefixes.
bool refusedAfter(std::string_view earlier, std::string_view later) {
    return earlier.substr(0, later.size()) == later;
}

// by's single move from -> to, including one that changes nothing (a word on by's own tiles).
std::optional<MoveChange> moveBetween(const Position& from, const Position& to, Side by) {
    const TileMask changed =
        ((from.player ^ to.player) | (from.opponent ^ to.opponent)) & kAllTiles;
    const Side other = otherSide(by);
    if ((changed & ~to.of(by)) != 0 || (changed & from.protectedOf(other)) != 0)
        return std::nullopt;
    return MoveChange{by, changed, from.of(by) | from.protectedOf(other)};
}

std::uint64_t positionKey(const Position& position) {
    return std::uint64_t{position.player} | (std::uint64_t{position.opponent} << kTiles);
}

// side takes the tiles of flipped.
Position flipped(Position position, Side side, TileMask tiles) {
    if (side == Side::Player) {
        position.player |= tiles;
        position.opponent &= ~tiles;
    } else {
        position.opponent |= tiles;
        position.player &= ~tiles;
    }
    return position;
}

// The tiles side's word would turn to side: the unclaimed ones and the other side's unprotected.
TileMask takeable(const Position& position, Side side) {
    const Side other = otherSide(side);
    return position.unclaimed() | (position.of(other) & ~position.protectedOf(other));
}

// The tiles side's word may use without changing them: its own, the other side's protected.
TileMask unchanging(const Position& position, Side side) {
    return position.of(side) | position.protectedOf(otherSide(side));
}

// Caps the work of one turn: a board of many equal letters would otherwise let one long word take
// its tiles in millions of ways.
struct Budget {
    std::size_t left = 200000;
    bool spent = false;

    bool take() {
        if (left == 0) {
            spent = true;
            return false;
        }
        --left;
        return true;
    }
};

// The explanations of one sequence of inferred sides, and the positions they pass through.
struct Ranked {
    std::vector<std::size_t> words;  // candidate indices, one per inferred move
    Outcome firstGain;               // what the first of two moves left its side
};

class TurnSearch {
  public:
    // candidates: usableCandidates' words, which outlive the search.
    TurnSearch(std::string_view letters, const Position& after,
               std::span<const Candidate> candidates)
        : board_(letters), candidates_(candidates), after_(after) {}

    [[nodiscard]] bool cut() const { return budget_.spent; }
    [[nodiscard]] const Candidate& candidate(std::size_t index) const { return candidates_[index]; }

    // The positions after word, played by its side, from any of from.
    [[nodiscard]] std::vector<Position> applyPlayed(const std::vector<Position>& from,
                                                    const PlayedWord& word) {
        std::vector<Position> next;
        std::unordered_set<std::uint64_t> seen;
        LetterCounts counts{};
        for (const char c : word.word) {
            const int letter = BoardLetters::letterIndex(c);
            if (letter < 0)
                return next;
            ++counts[static_cast<std::size_t>(letter)];
        }
        for (const Position& position : from) {
            const TileMask allowed = takeable(position, word.by) & ~after_.unclaimed();
            forEachTaking(counts, unchanging(position, word.by), allowed, 0, [&](TileMask tiles) {
                const Position result = flipped(position, word.by, tiles);
                if (seen.insert(positionKey(result)).second)
                    next.push_back(result);
            });
        }
        return next;
    }

    // The explanations of sides (at most two moves) from any of from to the new board.
    [[nodiscard]] std::vector<Ranked> explain(const std::vector<Position>& from,
                                              const std::vector<Side>& sides) {
        if (sides.empty()) {
            const bool reached = std::find(from.begin(), from.end(), after_) != from.end();
            return reached ? std::vector<Ranked>{Ranked{}} : std::vector<Ranked>{};
        }
        if (sides.size() == 1)
            return explainOne(from, sides.front());
        return explainTwo(from, sides.front());
    }

  private:
    // Calls visit with each distinct set of tiles a word of counts can turn to its side: every
    // tile of required, any of allowed, and its other letters on tiles of neutral.
    template <typename Visit>
    void forEachTaking(const LetterCounts& counts, TileMask neutral, TileMask allowed,
                       TileMask required, Visit&& visit) {
        std::array<int, kLetters> lowest{};
        std::array<int, kLetters> highest{};
        for (std::size_t k = 0; k < kLetters; ++k) {
            const int must = tileCount(required & board_.tilesOf[k]);
            const int rest = counts[k] - must;
            const int optional = tileCount(allowed & ~required & board_.tilesOf[k]);
            const int still = tileCount(neutral & board_.tilesOf[k]);
            if (rest < 0 || rest > optional + still)
                return;
            lowest[k] = std::max(0, rest - still);
            highest[k] = std::min(rest, optional);
        }
        takeLetters(0, required, allowed & ~required, lowest, highest, visit);
    }

    template <typename Visit>
    void takeLetters(std::size_t letter, TileMask taken, TileMask optional,
                     const std::array<int, kLetters>& lowest,
                     const std::array<int, kLetters>& highest, Visit& visit) {
        while (letter < kLetters && highest[letter] == 0) {
            ++letter;
        }
        if (letter == kLetters) {
            if (budget_.take())
                visit(taken);
            return;
        }
        const TileMask choices = optional & board_.tilesOf[letter];
        for (int count = lowest[letter]; count <= highest[letter] && !budget_.spent; ++count) {
            chooseTiles(choices, count, 0, [&](TileMask chosen) {
                takeLetters(letter + 1, taken | chosen, optional, lowest, highest, visit);
            });
        }
    }

    // Calls each with every set of count tiles of choices.
    template <typename Each>
    void chooseTiles(TileMask choices, int count, TileMask chosen, Each&& each) {
        if (count == 0) {
            each(chosen);
            return;
        }
        if (tileCount(choices) < count || budget_.spent)
            return;
        const TileMask lowestTile = choices & (~choices + 1);
        chooseTiles(choices & ~lowestTile, count - 1, chosen | lowestTile, each);
        chooseTiles(choices & ~lowestTile, count, chosen, each);
    }

    // The candidates that by's move from -> the new board can be, in the candidates' order.
    [[nodiscard]] std::vector<std::size_t> wordsOfMove(const Position& from, Side by) {
        std::vector<std::size_t> words;
        const auto change = moveBetween(from, after_, by);
        if (!change)
            return words;
        const LetterCounts least = board_.count(change->changed);
        const LetterCounts most = board_.count(change->mayUse & ~change->changed);
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            if (countsFit(candidates_[i].counts, least, most))
                words.push_back(i);
        }
        return words;
    }

    [[nodiscard]] std::vector<Ranked> explainOne(const std::vector<Position>& from, Side by) {
        std::vector<bool> fits(candidates_.size(), false);
        for (const Position& position : from) {
            for (const std::size_t word : wordsOfMove(position, by)) {
                fits[word] = true;
            }
        }
        std::vector<Ranked> ranked;
        for (std::size_t i = 0; i < fits.size(); ++i) {
            if (fits[i])
                ranked.push_back({{i}, {}});
        }
        return ranked;
    }

    [[nodiscard]] std::vector<Ranked> explainTwo(const std::vector<Position>& from, Side first) {
        // One entry per word pair, with the best first move any of its ways gives.
        std::unordered_map<std::uint64_t, Outcome> pairs;
        for (const Position& position : from) {
            addPairs(position, first, pairs);
        }
        std::vector<Ranked> ranked;
        ranked.reserve(pairs.size());
        for (const auto& [key, gain] : pairs) {
            ranked.push_back(
                {{static_cast<std::size_t>(key >> 32), static_cast<std::size_t>(key & 0xffffffffu)},
                 gain});
        }
        std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            if (a.firstGain != b.firstGain)
                return a.firstGain > b.firstGain;
            return a.words < b.words;
        });
        return ranked;
    }

    void addPairs(const Position& from, Side first,
                  std::unordered_map<std::uint64_t, Outcome>& pairs) {
        const Side second = otherSide(first);
        // What the first side holds on the new board it took in its own move: the second side's
        // move gives it nothing.
        const TileMask required = after_.of(first) & ~from.of(first);
        const TileMask takes = takeable(from, first);
        if ((required & ~takes) != 0)
            return;
        const TileMask allowed = takes & ~after_.unclaimed();
        const TileMask neutral = unchanging(from, first);
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> replies;
        for (std::size_t w1 = 0; w1 < candidates_.size() && !budget_.spent; ++w1) {
            forEachTaking(candidates_[w1].counts, neutral, allowed, required, [&](TileMask tiles) {
                const Position between = flipped(from, first, tiles);
                auto [reply, fresh] = replies.try_emplace(positionKey(between));
                if (fresh)
                    reply->second = wordsOfMove(between, second);
                const Outcome gain = outcomeOf(between, first);
                for (const std::size_t w2 : reply->second) {
                    if (refusedAfter(candidates_[w1].word, candidates_[w2].word) ||
                        !budget_.take()) {
                        continue;
                    }
                    const std::uint64_t key = (std::uint64_t{w1} << 32) | w2;
                    auto [entry, added] = pairs.try_emplace(key, gain);
                    if (!added && gain > entry->second)
                        entry->second = gain;
                }
            });
        }
    }

    BoardLetters board_;
    std::span<const Candidate> candidates_;
    Position after_;
    Budget budget_;
};

// The sequences of inferred sides to try, fewest moves first. last: the side of the last played
// word applied, if any; turn: whose move it was on the last board, if known.
std::vector<std::vector<Side>> sideSequences(std::optional<Side> last, std::optional<Side> turn) {
    if (last) {
        const Side next = otherSide(*last);
        return {{}, {next}, {next, *last}};
    }
    const Side first = turn.value_or(Side::Player);
    const Side second = otherSide(first);
    if (turn) {
        // The turn as known first; then as if the known turn were wrong (a pass, a lost board).
        return {{}, {first}, {first, second}, {second}, {second, first}};
    }
    return {{}, {first}, {second}, {first, second}, {second, first}};
}

// The played words kept when some are contradicted: every subset of played, the largest first
// (among equals, the one that keeps the earlier words). Beyond a few words, only dropping one or
// all of them is tried; those subsets are made one at a time, as the words may be many.
class KeptSubsets {
  public:
    explicit KeptSubsets(std::size_t count) : count_(count) {
        if (count > kEvery)
            return;
        for (std::uint32_t mask = 0; mask < (1u << count); ++mask) {
            std::vector<bool> keep(count);
            for (std::size_t i = 0; i < count; ++i) {
                keep[i] = (mask & (1u << (count - 1 - i))) == 0;
            }
            every_.push_back(std::move(keep));
        }
        std::stable_sort(every_.begin(), every_.end(), [](const auto& a, const auto& b) {
            return std::count(a.begin(), a.end(), true) > std::count(b.begin(), b.end(), true);
        });
    }

    [[nodiscard]] std::size_t size() const { return count_ <= kEvery ? every_.size() : count_ + 2; }

    // The index-th subset to try: beyond a few words, all of them, then each but one (the last
    // dropped first), then none.
    [[nodiscard]] std::vector<bool> operator[](std::size_t index) const {
        if (count_ <= kEvery)
            return every_[index];
        if (index == count_ + 1)
            return std::vector<bool>(count_, false);
        std::vector<bool> keep(count_, true);
        if (index > 0)
            keep[count_ - index] = false;
        return keep;
    }

  private:
    static constexpr std::size_t kEvery = 6;
    std::size_t count_;
    std::vector<std::vector<bool>> every_;
};

// Fills turn's moves from the played words kept and the explanations of the inferred sides.
void describe(Turn& turn, const std::vector<PlayedWord>& kept, const std::vector<Side>& sides,
              const std::vector<Ranked>& ranked, const TurnSearch& search) {
    auto& since = turn.since.emplace();
    for (const PlayedWord& word : kept) {
        since.push_back({word.by, Knowledge::Played, {word.word}});
    }
    for (const Side side : sides) {
        since.push_back({side, Knowledge::Inferred, {}});
    }
    const std::size_t shown = std::min(ranked.size(), kMaxExplanations);
    turn.cut = turn.cut || ranked.size() > shown;
    // Each move's words come from every explanation found, not only the ones kept: the true word
    // of a move is often in an unlikely pair (a small first move), and the player must still be
    // able to pick it.
    std::vector<std::unordered_set<std::size_t>> seen(sides.size());
    for (std::size_t e = 0; e < ranked.size(); ++e) {
        for (std::size_t m = 0; m < ranked[e].words.size(); ++m) {
            if (seen[m].insert(ranked[e].words[m]).second)
                since[kept.size() + m].words.emplace_back(
                    search.candidate(ranked[e].words[m]).word);
        }
        if (e < shown) {
            std::vector<std::string> words;
            for (const std::size_t word : ranked[e].words)
                words.emplace_back(search.candidate(word).word);
            turn.explanations.push_back(std::move(words));
        }
    }
}

// Explains the turn with the played words kept applied first: fills turn and returns true, or
// leaves it as it was.
// The played words given[i] that keep holds are applied in their order, the first one the board
// contradicts ending the try at once: the words are not copied until they explain the board, as a
// list of typed words may be long.
bool explainWith(Turn& turn, TurnSearch& search, const Position& before,
                 const std::vector<PlayedWord>& given, const std::vector<bool>& keep,
                 std::optional<Side> toMove) {
    std::vector<Position> positions{before};
    std::optional<Side> last;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!keep[i])
            continue;
        positions = search.applyPlayed(positions, given[i]);
        if (positions.empty())
            return false;
        last = given[i].by;
    }
    for (const std::vector<Side>& sides : sideSequences(last, toMove)) {
        const std::vector<Ranked> ranked = search.explain(positions, sides);
        if (ranked.empty())
            continue;
        std::vector<PlayedWord> kept;
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (keep[i])
                kept.push_back(given[i]);
        }
        turn.cut = search.cut();
        describe(turn, kept, sides, ranked, search);
        turn.toMove =
            turn.since->empty() ? toMove : std::optional(otherSide(turn.since->back().by));
        return true;
    }
    return false;
}

}  // namespace

std::string_view knowledgeName(Knowledge knowledge) {
    return knowledge == Knowledge::Played ? "played" : "inferred";
}

const TurnMove* Turn::lastMove() const {
    return since && !since->empty() ? &since->back() : nullptr;
}

std::size_t Turn::inferredMoves() const {
    return explanations.empty() ? 0 : explanations.front().size();
}

Turn inferTurn(const GameRecord& record, const Position& after,
               std::span<const std::string> candidates) {
    Turn turn;
    if (!record.lastPosition()) {
        turn.why = "There is no earlier board of this game to compare with.";
        return turn;
    }
    const Position& before = *record.lastPosition();
    if ((((before.player | before.opponent) & after.unclaimed()) & kAllTiles) != 0) {
        turn.why = "A tile lost its owner, which no move does: this is not the next board.";
        return turn;
    }
    const auto& played = record.played();
    const auto settled =
        played.begin() + static_cast<std::ptrdiff_t>(record.playedAtLastPosition());
    const std::vector<PlayedWord> given(settled, played.end());
    // A contradicted word stays refused: it is played until it is taken back.
    const std::vector<Candidate> usable = usableCandidates(candidates, record.refused());
    const KeptSubsets subsets(given.size());
    for (std::size_t k = 0; k < subsets.size(); ++k) {
        const std::vector<bool> keep = subsets[k];
        TurnSearch search(record.name(), after, usable);
        if (explainWith(turn, search, before, given, keep, record.toMove())) {
            for (std::size_t i = 0; i < given.size(); ++i) {
                if (!keep[i])
                    turn.contradicted.push_back(given[i]);
            }
            return turn;
        }
        if (search.cut()) {
            // Too many ways to tell whether these words hold: say so rather than drop them.
            turn.cut = true;
            turn.why = "The change since the last board can be explained in too many ways to tell.";
            return turn;
        }
    }
    turn.why =
        "No move, nor a move and its reply, with words the game allows explains the "
        "change since the last board.";
    if (const auto single = explainChange(before, after))
        turn.wordlessMoveBy = single->by;
    return turn;
}

bool sameBoardAgain(const GameRecord& record, const Position& after) {
    const auto& played = record.played();
    const auto given = played.begin() + static_cast<std::ptrdiff_t>(record.playedAtLastPosition());
    return record.lastPosition() && after == *record.lastPosition() &&
           std::none_of(given, played.end(),
                        [](const PlayedWord& word) { return word.source == Source::Typed; });
}

std::optional<Turn> observeTurn(GameRecord& record, const std::optional<Position>& after,
                                std::span<const std::string> candidates) {
    if (!after)
        return std::nullopt;
    if (!record.lastPosition()) {
        record.setFirstPosition(*after);
        return std::nullopt;
    }
    const auto& played = record.played();
    const auto given = played.begin() + static_cast<std::ptrdiff_t>(record.playedAtLastPosition());
    if (sameBoardAgain(record, *after)) {
        // The same board again: nothing happened since (the window read the same picture once
        // more, or the player came back before playing). A word clicked since is still to be
        // played: it stays given for the next board to check, and the turn is the other side's.
        // (Words typed for a pair of boards are checked against them as they stand.)
        Turn same;
        same.since.emplace();
        same.toMove =
            given != played.end() ? std::optional(otherSide(played.back().by)) : record.toMove();
        return same;
    }
    Turn turn = inferTurn(record, *after, candidates);
    if (turn.since && !turn.cut && !turn.explanations.empty()) {
        const std::size_t first = turn.since->size() - turn.inferredMoves();
        for (std::size_t m = 0; m < turn.inferredMoves(); ++m) {
            const TurnMove& move = (*turn.since)[first + m];
            if (move.words.size() == 1)
                record.play({move.words.front(), move.by, Source::Inferred});
        }
    }
    record.setLastPosition(after);
    record.setToMove(turn.toMove);
    return turn;
}

}  // namespace vellicor::game
