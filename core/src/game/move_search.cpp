#include "vellicor/game/move_search.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <type_traits>

#include "move_spelling.h"

namespace vellicor::game {

namespace {

// Of two tile sets of one size, a holds the lower indices: compared as sorted lists, the first
// index where they differ is a's.
bool lowerIndices(TileMask a, TileMask b) {
    const TileMask differ = a ^ b;
    return (a & differ & (~differ + 1)) != 0;
}

// The outcome for the side holding mine, the other holding theirs.
inline Outcome outcomeFor(TileMask mine, TileMask theirs) {
    Outcome outcome;
    outcome.tiles = tileCount(mine) - tileCount(theirs);
    outcome.protectedTiles = tileCount(protectedTiles(mine)) - tileCount(protectedTiles(theirs));
    if ((mine | theirs) == kAllTiles) {
        outcome.end = outcome.tiles > 0 ? 1 : outcome.tiles < 0 ? -1 : 0;
    }
    return outcome;
}

// The number of subsets of a pool of n tiles with least to most tiles, capped at kLots.
constexpr std::uint64_t kLots = std::uint64_t{1} << 40;
std::uint64_t subsetCount(int n, int least, int most) {
    std::uint64_t total = 0;
    std::uint64_t binomial = 1;  // n choose k
    for (int k = 0; k <= n && k <= most; ++k) {
        if (k >= least) {
            total += binomial;
        }
        binomial = binomial * static_cast<std::uint64_t>(n - k) / static_cast<std::uint64_t>(k + 1);
    }
    return std::min(total, kLots);
}

// The best way of taking a word's copies, found by walking the board tile by tile in board order
// and keeping, for each state of what is still to decide, only the best choice so far: the
// ranking keys add up tile by tile, a tile's protection is settled once the tile below it is
// decided, and of two choices that agree from some tile on, the lower indices belong to the one
// lower before it. The state is, for the last five tiles (a row), whether each changed owner and
// whether it is still like its upper and left neighbours; how many copies of each letter are used;
// and whether an unclaimed tile was left (the game can end only if none is). Exact like the
// enumeration, and quick however many copies a letter has.
class TileWalk {
  public:
    struct Result {
        TileMask used = 0;
        Outcome outcome;
    };

    // copies[i], counts[i]: the tiles of the word's i-th letter and how often the word uses it.
    static Result run(std::span<const TileMask> copies, std::span<const int> counts, TileMask mine,
                      TileMask theirs, TileMask takeable) {
        std::array<int, kTiles> letterOf;
        letterOf.fill(-1);
        std::array<std::uint64_t, WordRecord::kLetters> radix{};
        std::uint64_t place = 1;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            for (TileMask rest = copies[i]; rest != 0; rest &= rest - 1) {
                letterOf[static_cast<std::size_t>(std::countr_zero(rest))] = static_cast<int>(i);
            }
            radix[i] = place;
            place *= static_cast<std::uint64_t>(counts[i] + 1);
        }
        const TileMask unclaimed = kAllTiles & ~mine & ~theirs;
        const Walk walk{mine, theirs};

        // Kept from walk to walk on each thread, not made for every word: on a helper thread the
        // allocator hands freed lists back to the system, and the next walk's pages come fresh.
        thread_local std::vector<State> states;
        thread_local std::vector<State> next;
        thread_local std::vector<std::int32_t> slots;
        states.assign(1, State{});
        states.front().tiles = tileCount(mine) - tileCount(theirs);
        for (int tile = 0; tile < kTiles; ++tile) {
            const TileMask bit = tileBit(tile);
            const int letter = letterOf[static_cast<std::size_t>(tile)];
            const bool isUnclaimed = (unclaimed & bit) != 0;
            next.clear();
            for (const State& state : states) {
                if (letter < 0) {
                    State out = state;
                    out.left = out.left || isUnclaimed;
                    next.push_back(out);
                    continue;
                }
                const auto k = static_cast<std::size_t>(letter);
                const int usedOfLetter = static_cast<int>(
                    (state.code / radix[k]) % static_cast<std::uint64_t>(counts[k] + 1));
                const int later = tileCount(copies[k] & ~((bit << 1) - 1));
                if (later >= counts[k] - usedOfLetter) {
                    State out = state;
                    out.left = out.left || isUnclaimed;
                    next.push_back(out);
                }
                if (usedOfLetter < counts[k]) {
                    State in = state;
                    in.used |= bit;
                    in.code += radix[k];
                    if ((takeable & bit) != 0) {
                        in.taken |= bit;
                        in.tiles += (theirs & bit) != 0 ? 2 : 1;
                    }
                    next.push_back(in);
                }
            }
            for (State& state : next) {
                walk.decided(tile, state);
            }
            merge(next, tile, slots);
            std::swap(states, next);
        }
        Result best;
        bool found = false;
        for (State& state : states) {
            for (int tile = kTiles - kSide; tile < kTiles; ++tile) {
                state.protectedTiles += walk.protection(tile, state);
            }
            Outcome outcome{0, state.tiles, state.protectedTiles};
            if (!state.left) {
                outcome.end = state.tiles > 0 ? 1 : state.tiles < 0 ? -1 : 0;
            }
            if (!found || outcome > best.outcome ||
                (outcome == best.outcome && lowerIndices(state.used, best.used))) {
                found = true;
                best = {state.used, outcome};
            }
        }
        return best;
    }

  private:
    struct State {
        TileMask used = 0;
        TileMask taken = 0;      // used and changing owner
        TileMask alike = 0;      // claimed and held like the tiles above and to the left
        std::uint64_t code = 0;  // copies used of each letter, mixed radix
        bool left = false;       // an unclaimed tile stays unclaimed
        int tiles = 0;           // the mover's tiles minus the other side's, as it will be
        int protectedTiles = 0;  // of the tiles settled so far
    };

    struct Walk {
        TileMask mine;
        TileMask theirs;

        // Both tiles end with the same side.
        [[nodiscard]] bool same(int a, int b, const State& state) const {
            const TileMask pair = tileBit(a) | tileBit(b);
            const TileMask mineAfter = mine | state.taken;
            const TileMask theirsAfter = theirs & ~state.taken;
            return (pair & ~mineAfter) == 0 || (pair & ~theirsAfter) == 0;
        }
        [[nodiscard]] bool claimed(int tile, const State& state) const {
            return ((mine | theirs | state.taken) & tileBit(tile)) != 0;
        }
        // +1 when tile ends protected for the mover, -1 for the other side, 0 otherwise; the
        // tiles to its right and below it are decided.
        [[nodiscard]] int protection(int tile, const State& state) const {
            if ((state.alike & tileBit(tile)) == 0) {
                return 0;
            }
            if (tile % kSide != kSide - 1 && !same(tile, tile + 1, state)) {
                return 0;
            }
            if (tile + kSide < kTiles && !same(tile, tile + kSide, state)) {
                return 0;
            }
            return ((mine | state.taken) & tileBit(tile)) != 0 ? 1 : -1;
        }
        // tile is decided: note whether it is like its upper and left neighbours, and settle the
        // tile above it, whose neighbours are all decided now.
        void decided(int tile, State& state) const {
            const bool alike = claimed(tile, state) &&
                               (tile < kSide || same(tile, tile - kSide, state)) &&
                               (tile % kSide == 0 || same(tile, tile - 1, state));
            if (alike) {
                state.alike |= tileBit(tile);
            }
            if (tile >= kSide) {
                state.protectedTiles += protection(tile - kSide, state);
            }
        }
    };

    // Keeps one state per key, the best: the future depends on the key alone.
    static void merge(std::vector<State>& states, int tile, std::vector<std::int32_t>& slots) {
        const int first = std::max(0, tile - kSide + 1);
        const auto key = [first](const State& s) {
            return (s.code << 11) | (std::uint64_t{s.left} << 10) |
                   (std::uint64_t{(s.taken >> first) & 31} << 5) | ((s.alike >> first) & 31);
        };
        std::size_t size = 16;
        while (size < 2 * states.size()) {
            size *= 2;
        }
        slots.assign(size, -1);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::uint64_t k = key(states[i]);
            std::size_t at = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15u) >> 40) & (size - 1);
            while (slots[at] >= 0 && key(states[static_cast<std::size_t>(slots[at])]) != k) {
                at = (at + 1) & (size - 1);
            }
            if (slots[at] < 0) {
                slots[at] = static_cast<std::int32_t>(kept);
                states[kept++] = states[i];
                continue;
            }
            State& held = states[static_cast<std::size_t>(slots[at])];
            const State& other = states[i];
            if (std::pair(other.tiles, other.protectedTiles) >
                    std::pair(held.tiles, held.protectedTiles) ||
                (std::pair(other.tiles, other.protectedTiles) ==
                     std::pair(held.tiles, held.protectedTiles) &&
                 lowerIndices(other.used, held.used))) {
                held = other;
            }
        }
        states.resize(kept);
    }
};

// One letter of a word on one board: the ways of taking its copies. It uses between minFirst and
// maxFirst copies of first, between minSecond and maxSecond of second (copies that change owner)
// and the rest from fixed (copies that do not: the mover's own, the other side's protected ones).
struct LetterChoice {
    TileMask first;
    int minFirst;
    int maxFirst;
    TileMask second;
    int minSecond;
    int maxSecond;
    TileMask fixed;
    int count;
};

// Every way of taking each letter's copies, keeping the best outcome for the mover.
class TileChoice {
  public:
    // sameTiles: every choice takes as many tiles from each side and none ends the game, so
    // only protection tells them apart.
    TileChoice(TileMask mine, TileMask theirs, TileMask takeable, bool sameTiles)
        : mine_(mine), theirs_(theirs), takeable_(takeable), sameTiles_(sameTiles) {}

    void add(const LetterChoice& letter) { letters_[size_++] = letter; }
    // forced: the tiles every choice uses (letters with one way of taking their copies).
    void run(TileMask forced) { visit(0, forced); }

    [[nodiscard]] bool found() const { return found_; }
    [[nodiscard]] TileMask used() const { return bestUsed_; }
    [[nodiscard]] TileMask mine() const { return bestMine_; }
    [[nodiscard]] TileMask theirs() const { return bestTheirs_; }
    [[nodiscard]] const Outcome& outcome() const { return best_; }

  private:
    void visit(std::size_t level, TileMask used) {
        if (level == size_) {
            evaluate(used);
            return;
        }
        const LetterChoice& letter = letters_[level];
        // Every subset of the copies that change owner, the rest of the letter from the others,
        // lowest first: which of those is used changes nothing but the tie-break.
        forEachSubset(letter.first, letter.minFirst, letter.maxFirst, [&](TileMask a, int takenA) {
            forEachSubset(
                letter.second, letter.minSecond, letter.maxSecond, [&](TileMask b, int takenB) {
                    visit(level + 1,
                          used | a | b | lowestTiles(letter.fixed, letter.count - takenA - takenB));
                });
        });
    }

    // Calls f(subset, size) for every subset of pool with least to most tiles.
    template <typename F>
    static void forEachSubset(TileMask pool, int least, int most, const F& f) {
        if (least == most) {
            // One size: walk the combinations of that many of pool's tiles, no others.
            std::array<TileMask, kTiles> bits;
            int n = 0;
            for (TileMask rest = pool; rest != 0; rest &= rest - 1) {
                bits[static_cast<std::size_t>(n++)] = rest & (~rest + 1);
            }
            if (least > n) {
                return;
            }
            if (least == 0) {
                f(0, 0);
                return;
            }
            for (std::uint32_t pick = (std::uint32_t{1} << least) - 1;
                 pick < (std::uint32_t{1} << n);) {
                TileMask subset = 0;
                for (std::uint32_t rest = pick; rest != 0; rest &= rest - 1) {
                    subset |= bits[static_cast<std::size_t>(std::countr_zero(rest))];
                }
                f(subset, least);
                // The next number with as many bits set.
                const std::uint32_t low = pick & (~pick + 1);
                const std::uint32_t ripple = pick + low;
                pick = ripple | (((pick ^ ripple) >> 2) / low);
            }
            return;
        }
        for (TileMask subset = pool;; subset = (subset - 1) & pool) {
            const int size = tileCount(subset);
            if (size >= least && size <= most) {
                f(subset, size);
            }
            if (subset == 0) {
                break;
            }
        }
    }

    void evaluate(TileMask used) {
        const TileMask taken = used & takeable_;
        const TileMask mine = mine_ | taken;
        const TileMask theirs = theirs_ & ~taken;
        Outcome outcome;
        if (sameTiles_ && found_) {
            outcome = best_;
            outcome.protectedTiles =
                tileCount(protectedTiles(mine)) - tileCount(protectedTiles(theirs));
        } else {
            outcome = outcomeFor(mine, theirs);
        }
        if (!found_ || outcome > best_ || (outcome == best_ && lowerIndices(used, bestUsed_))) {
            found_ = true;
            best_ = outcome;
            bestUsed_ = used;
            bestMine_ = mine;
            bestTheirs_ = theirs;
        }
    }

    TileMask mine_;
    TileMask theirs_;
    TileMask takeable_;
    bool sameTiles_;
    std::array<LetterChoice, WordRecord::kLetters> letters_;  // the first size_ are set
    std::size_t size_ = 0;
    bool found_ = false;
    Outcome best_;
    TileMask bestUsed_ = 0;
    TileMask bestMine_ = 0;
    TileMask bestTheirs_ = 0;
};

// The board as the side about to move sees it.
struct Sides {
    TileMask mine;
    TileMask theirs;
    TileMask takeable;  // neither the mover's nor the other side's protected tiles
    TileMask unclaimed;
};

Sides sidesOf(const Position& position, Side side) {
    const TileMask mine = position.of(side);
    const TileMask theirs = position.of(otherSide(side));
    return {mine, theirs, kAllTiles & ~mine & ~protectedTiles(theirs), position.unclaimed()};
}

using detail::CopiesSeen;

CopiesSeen seenBy(TileMask copies, const Sides& sides) {
    return {static_cast<std::uint8_t>(tileCount(copies & sides.takeable)),
            static_cast<std::uint8_t>(tileCount(copies & sides.theirs & sides.takeable)),
            static_cast<std::uint8_t>(tileCount(copies & sides.unclaimed)),
            static_cast<std::uint8_t>(tileCount(copies & ~sides.takeable))};
}

// A word on the board: copies[i] are the tiles of its i-th letter, counts[i] how often it uses
// that letter, seen[i] how many of those copies are of each kind for the side about to move.
struct Letters {
    std::span<const TileMask> copies;
    std::span<const int> counts;
    std::span<const CopiesSeen> seen;
};

// The ways of taking a word's copies: the letters whose choice is still open, the tiles that
// every way uses, and how many ways there are (capped at kLots).
struct Choices {
    std::array<LetterChoice, WordRecord::kLetters> open;
    std::size_t openCount = 0;
    TileMask forced = 0;
    TileMask varying = 0;  // the copies some ways use and others do not
    std::uint64_t count = 1;
    bool mayEnd = false;  // some way takes every unclaimed tile
};

// Only a word that can take every unclaimed tile can end the game.
bool mayEndGame(const Letters& word, const Sides& sides) {
    TileMask reach = 0;
    bool coversUnclaimed = true;
    for (std::size_t i = 0; i < word.copies.size(); ++i) {
        reach |= word.copies[i];
        coversUnclaimed = coversUnclaimed && word.counts[i] >= word.seen[i].unclaimed;
    }
    return coversUnclaimed && (sides.unclaimed & ~reach) == 0;
}

// A pool of size tiles is settled when all or none of it must be used.
bool settled(int size, int least, int most) {
    return least == most && (least == 0 || least == size);
}

// Each letter's ways of taking its copies. Unless the word can end the game, a way that leaves
// a copy that changes owner untaken, or takes an unclaimed copy in place of an opponent's, has
// fewer tiles than one that does not: only the most taking ways count.
Choices buildChoices(const Letters& word, const Sides& sides) {
    Choices choices;
    choices.mayEnd = mayEndGame(word, sides);
    const TileMask open = sides.theirs & sides.takeable;
    for (std::size_t i = 0; i < word.copies.size(); ++i) {
        const TileMask copies = word.copies[i];
        const int count = word.counts[i];
        const CopiesSeen& seen = word.seen[i];
        LetterChoice option;
        option.fixed = copies & ~sides.takeable;
        option.count = count;
        const int maxTake = std::min<int>(count, seen.takeable);
        int firstSize = 0;
        int secondSize = 0;
        if (choices.mayEnd) {
            option.first = copies & sides.takeable;
            firstSize = seen.takeable;
            option.minFirst = std::max(0, count - seen.fixed);
            option.maxFirst = maxTake;
            option.second = 0;
            option.minSecond = option.maxSecond = 0;
        } else {
            option.first = copies & open;
            firstSize = seen.open;
            option.minFirst = option.maxFirst = std::min(maxTake, firstSize);
            option.second = copies & sides.unclaimed;
            secondSize = seen.unclaimed;
            option.minSecond = option.maxSecond = maxTake - option.minFirst;
        }
        if (settled(firstSize, option.minFirst, option.maxFirst) &&
            settled(secondSize, option.minSecond, option.maxSecond)) {
            choices.forced |= (option.minFirst > 0 ? option.first : 0) |
                              (option.minSecond > 0 ? option.second : 0) |
                              lowestTiles(option.fixed, count - option.minFirst - option.minSecond);
        } else {
            choices.open[choices.openCount++] = option;
            choices.varying |= option.first | option.second;
            choices.count = std::min(
                kLots, choices.count * subsetCount(firstSize, option.minFirst, option.maxFirst));
            choices.count = std::min(
                kLots, choices.count * subsetCount(secondSize, option.minSecond, option.maxSecond));
        }
    }
    return choices;
}

// Where every way takes as many tiles and no tile whose protection a varying copy could change
// can be protected after any of them, all ways are equal: the lowest copies of each pool are the
// lowest indices, and nothing is left open.
void settleEqualChoices(Choices& choices, const Sides& sides) {
    if (choices.mayEnd || choices.openCount == 0) {
        return;
    }
    const TileMask varying = choices.varying;
    const TileMask touched = varying | neighbours(varying);
    const bool mineSettled =
        (protectedTiles(sides.mine | (choices.forced & sides.takeable) | varying) & touched) == 0;
    const bool theirsSettled =
        (neighbours(varying & sides.theirs) & protectedTiles(sides.theirs)) == 0;
    if (!mineSettled || !theirsSettled) {
        return;
    }
    for (std::size_t i = 0; i < choices.openCount; ++i) {
        const LetterChoice& option = choices.open[i];
        choices.forced |=
            lowestTiles(option.first, option.minFirst) |
            lowestTiles(option.second, option.minSecond) |
            lowestTiles(option.fixed, option.count - option.minFirst - option.minSecond);
    }
    choices.openCount = 0;
}

struct Chosen {
    TileMask used = 0;
    Outcome outcome;
};

// The best of the ways left open. The enumeration is quicker for a few; the walk over the tiles
// bounds the rest.
std::optional<Chosen> searchChoices(const Letters& word, const Choices& choices,
                                    const Sides& sides) {
    constexpr std::uint64_t kMostEnumerated = 256;
    if (choices.count > kMostEnumerated && choices.openCount > 0) {
        const TileWalk::Result walked =
            TileWalk::run(word.copies, word.counts, sides.mine, sides.theirs, sides.takeable);
        return Chosen{walked.used, walked.outcome};
    }
    TileChoice choice(sides.mine, sides.theirs, sides.takeable, !choices.mayEnd);
    for (std::size_t i = 0; i < choices.openCount; ++i) {
        choice.add(choices.open[i]);
    }
    choice.run(choices.forced);
    if (!choice.found()) {
        return std::nullopt;
    }
    return Chosen{choice.used(), choice.outcome()};
}

}  // namespace

Outcome outcomeOf(const Position& after, Side mover) {
    return outcomeFor(after.of(mover), after.of(otherSide(mover)));
}

MoveSearch::MoveSearch(std::string_view letters, const Position& position) : position_(position) {
    const std::size_t count = std::min<std::size_t>(letters.size(), kTiles);
    for (std::size_t tile = 0; tile < count; ++tile) {
        char c = letters[tile];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c >= 'a' && c <= 'z') {
            letterTiles_[static_cast<std::size_t>(c - 'a')] |= tileBit(static_cast<int>(tile));
        }
    }
    std::uint8_t first = 1;
    const Sides sides = sidesOf(position_, Side::Player);
    for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
        letterCounts_[k] = static_cast<std::uint8_t>(tileCount(letterTiles_[k]));
        worthFirst_[k] = first;
        first = static_cast<std::uint8_t>(first + letterCounts_[k]);
        playerSeen_[k] = seenBy(letterTiles_[k], sides);
    }
}

bool MoveSearch::spell(const WordRecord& word, Spelling& out) const {
    out.size = 0;
    out.word = &word;
    if (!word.isUsable()) {
        return false;
    }
    // From the text, which the tiles are laid out along (tilesInWordOrder).
    std::array<std::uint8_t, WordRecord::kLetters> counts{};
    std::uint32_t letters = 0;
    for (const char c : word.word()) {
        if (c < 'a' || c > 'z') {
            return false;
        }
        const auto k = static_cast<std::size_t>(c - 'a');
        if (++counts[k] > letterCounts_[k]) {
            return false;
        }
        letters |= std::uint32_t{1} << k;
    }
    out.mask = letters;
    for (; letters != 0; letters &= letters - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(letters));
        out.letters[out.size++] = {static_cast<std::uint8_t>(k), counts[k]};
    }
    return true;
}

bool MoveSearch::canSpell(const WordRecord& word) const {
    Spelling spelling;
    return spell(word, spelling);
}

int MoveSearch::score(const WordRecord& word, Side side, const Position& position) const {
    Spelling spelling;
    if (!spell(word, spelling)) {
        return -1;
    }
    const TileMask theirs = position.of(otherSide(side));
    const TileMask worthTwo = theirs & ~protectedTiles(theirs);
    const TileMask worthOne = position.unclaimed();
    int total = 0;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto& [letter, count] = spelling.letters[i];
        const TileMask copies = letterTiles_[letter];
        const int two = std::min<int>(count, tileCount(copies & worthTwo));
        total += 2 * two + std::min<int>(count - two, tileCount(copies & worthOne));
    }
    return total;
}

std::optional<Play> MoveSearch::bestPlay(const WordRecord& word, Side side,
                                         const Position& position) const {
    Spelling spelling;
    if (!spell(word, spelling)) {
        return std::nullopt;
    }
    return bestPlay(spelling, side, position);
}

std::optional<Play> MoveSearch::bestPlay(const Spelling& word, Side side,
                                         const Position& position) const {
    const Sides sides = sidesOf(position, side);
    // The player's copies on the board's own position, as every candidate sees them, were
    // counted once (playerSeen_); the replies' positions count their words' letters here.
    const bool own = side == Side::Player && position == position_;
    std::array<TileMask, WordRecord::kLetters> copies;
    std::array<int, WordRecord::kLetters> counts;
    std::array<CopiesSeen, WordRecord::kLetters> seen;
    for (std::size_t i = 0; i < word.size; ++i) {
        const std::size_t letter = word.letters[i].letter;
        copies[i] = letterTiles_[letter];
        counts[i] = word.letters[i].count;
        seen[i] = own ? playerSeen_[letter] : seenBy(copies[i], sides);
    }
    const Letters letters{std::span(copies).first(word.size), std::span(counts).first(word.size),
                          std::span(seen).first(word.size)};
    Choices choices = buildChoices(letters, sides);
    settleEqualChoices(choices, sides);
    const std::optional<Chosen> chosen = searchChoices(letters, choices, sides);
    if (!chosen) {
        return std::nullopt;
    }
    const TileMask taken = chosen->used & sides.takeable;
    Play play;
    play.word = word.word;
    play.used = chosen->used;
    play.after = side == Side::Player ? Position{sides.mine | taken, sides.theirs & ~taken}
                                      : Position{sides.theirs & ~taken, sides.mine | taken};
    play.outcome = chosen->outcome;
    return play;
}

std::vector<Move> MoveSearch::rankMoves(std::span<const WordRecord* const> candidates,
                                        const TaskRunner& runner) const {
    // The moves are made where they stay, and ranked in place: a list of plays to rank them from
    // took fresh pages of its own (a tall phone's 9,000 moves, some 80). Only the moves found are
    // written: an array of one move a candidate, each made empty first, was a pass over a megabyte
    // of fresh pages on the caller's thread before the search began (a tall phone's 12,000
    // candidates give some 9,000 moves).
    std::vector<Move> moves;
    moves.reserve(candidates.size());
    constexpr std::size_t kSlice = 1024;
    const std::size_t slices = (candidates.size() + kSlice - 1) / kSlice;
    // The play that candidate i gives, if any. The records lie all over memory in the
    // candidates' order: a few ahead are fetched.
    const auto playOf = [&](std::size_t i, std::size_t end, Spelling& spelling) {
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < end && candidates[i + kAhead] != nullptr) {
            __builtin_prefetch(candidates[i + kAhead]);
        }
        if (candidates[i] == nullptr || !spell(*candidates[i], spelling)) {
            return std::optional<Play>();
        }
        return bestPlay(spelling, Side::Player, position_);
    };
    const auto moveOf = [](const Play& play, std::size_t order) {
        Move move;
        move.play = play;
        move.order = order;
        return move;
    };
    if (!runner || slices <= 1) {
        Spelling spelling;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (const std::optional<Play> play = playOf(i, candidates.size(), spelling)) {
                moves.push_back(moveOf(*play, i));
            }
        }
        rankFound(moves);
        return moves;
    }
    // Side by side, the candidates in slices, each slice's plays in its own stretch of one array
    // of storage made here and written only where a play was found, then joined in the slices'
    // order: the same list whether the slices run one after another or side by side. The storage
    // is the caller's: a helper thread allocating and the caller freeing would hand the memory
    // back and forth between the allocator's arenas, fresh pages each time.
    struct Found {
        Play play;
        std::size_t order;
    };
    static_assert(std::is_trivially_destructible_v<Found>);
    std::allocator<Found> storage;
    Found* const found = storage.allocate(candidates.size());
    std::vector<std::uint32_t> counts(slices);
    const auto rankSlice = [&](std::size_t slice) {
        const std::size_t begin = slice * kSlice;
        const std::size_t end = std::min(candidates.size(), begin + kSlice);
        std::size_t out = begin;
        Spelling spelling;
        for (std::size_t i = begin; i < end; ++i) {
            if (const std::optional<Play> play = playOf(i, end, spelling)) {
                std::construct_at(found + out, Found{*play, i});
                ++out;
            }
        }
        counts[slice] = static_cast<std::uint32_t>(out - begin);
    };
    runner(slices, rankSlice);
    for (std::size_t slice = 0; slice < slices; ++slice) {
        const Found* const begin = found + slice * kSlice;
        for (const Found* at = begin; at != begin + counts[slice]; ++at) {
            moves.push_back(moveOf(at->play, at->order));
        }
    }
    storage.deallocate(found, candidates.size());
    rankFound(moves);
    return moves;
}

void MoveSearch::rankFound(std::span<Move> moves) {
    // Best outcome first, equal ones in the order found: a counting sort, the outcome's fields
    // being small numbers (a stable sort of thousands of moves took longer than finding them).
    constexpr int kSpan = 2 * kTiles + 1;  // tiles and protected tiles: -25 ... 25
    constexpr std::size_t kKeys = 3 * kSpan * kSpan;
    const auto keyOf = [](const Outcome& outcome) {
        // Greater outcomes have smaller keys: end, then tiles, then protected tiles.
        return static_cast<std::size_t>(((1 - outcome.end) * kSpan + (kTiles - outcome.tiles)) *
                                            kSpan +
                                        (kTiles - outcome.protectedTiles));
    };
    std::vector<std::uint32_t> start(kKeys + 1, 0);
    for (const Move& move : moves) {
        ++start[keyOf(move.play.outcome) + 1];
    }
    for (std::size_t key = 1; key <= kKeys; ++key) {
        start[key] += start[key - 1];
    }
    // Where each move goes, then each cycle of that permutation followed round in place.
    std::vector<std::uint32_t> place(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        place[i] = start[keyOf(moves[i].play.outcome)]++;
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        while (place[i] != i) {
            const std::uint32_t to = place[i];
            std::swap(moves[i], moves[to]);
            std::swap(place[i], place[to]);
        }
    }
}

// The words a reply may use, spelled once for all the replies searched. Every reply scores every
// word, so each word's letters are also kept packed, as indices of the reply's worth table, in a
// fixed number of slots (the empty ones index a worth of 0): the scoring goes through a few bytes
// a word, without a branch on its length. The letters past the slots are listed apart. A word's
// whole spelling is made again for the few words a reply tries: kept for every word, it took
// 72 bytes each, a tall phone's 12,000 words some 200 fresh pages.
struct MoveSearch::ReplyWords {
    static constexpr std::size_t kSlots = 8;
    std::vector<const WordRecord*> words;                      // each spelled by the board
    std::vector<std::uint8_t> slots;                           // kSlots a word
    std::vector<std::pair<std::uint32_t, std::uint8_t>> more;  // (word, index) past its slots
    std::vector<std::uint32_t> masks;                          // bit k: the word uses letter k
};

MoveSearch::ReplyWords MoveSearch::replyWords(std::span<const WordRecord* const> words) const {
    ReplyWords out;
    out.words.reserve(words.size());
    out.slots.reserve(words.size() * ReplyWords::kSlots);
    out.masks.reserve(words.size());
    Spelling spelling;
    for (const WordRecord* word : words) {
        if (word == nullptr || !spell(*word, spelling)) {
            continue;
        }
        const auto w = static_cast<std::uint32_t>(out.words.size());
        out.words.push_back(word);
        for (std::size_t i = 0; i < std::max<std::size_t>(spelling.size, ReplyWords::kSlots); ++i) {
            const std::uint8_t at = i < spelling.size ? worthIndex(spelling.letters[i].letter,
                                                                   spelling.letters[i].count)
                                                      : 0;
            if (i < ReplyWords::kSlots) {
                out.slots.push_back(at);
            } else {
                out.more.emplace_back(w, at);
            }
        }
        out.masks.push_back(spelling.mask);
    }
    return out;
}

// What the board after a move is worth to the opponent's reply. Per letter and count: what that
// many copies of the letter are worth, the copies worth 2 taken first (by worthIndex(); 0 at 0,
// an empty slot). A word can end the game only when it can use every unclaimed tile: it holds
// each letter of an unclaimed tile at least as often as such tiles show it.
struct MoveSearch::ReplyTable {
    std::array<std::uint8_t, kTiles + 1> worth{};
    std::array<std::uint8_t, WordRecord::kLetters> one{};  // unclaimed tiles of each letter
    std::uint32_t unclaimedLetters = 0;
    bool endable = false;  // every unclaimed tile has a letter
};

MoveSearch::ReplyTable MoveSearch::replyTable(const Position& after) const {
    ReplyTable table;
    const TileMask theirs = after.player;
    const TileMask worthTwo = theirs & ~protectedTiles(theirs);
    const TileMask unclaimed = after.unclaimed();
    TileMask lettered = 0;
    for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
        const int two = tileCount(letterTiles_[k] & worthTwo);
        const int one = tileCount(letterTiles_[k] & unclaimed);
        table.one[k] = static_cast<std::uint8_t>(one);
        for (int count = 1; count <= letterCounts_[k]; ++count) {
            const int fromTwo = std::min(count, two);
            table.worth[worthIndex(k, count)] =
                static_cast<std::uint8_t>(2 * fromTwo + std::min(count - fromTwo, one));
        }
        table.unclaimedLetters |= one > 0 ? std::uint32_t{1} << k : 0;
        lettered |= letterTiles_[k];
    }
    table.endable = (unclaimed & ~lettered) == 0;
    return table;
}

namespace {

// Lanes of byte sums, one lane a reply: the replies to the best moves score the same words.
constexpr std::size_t kLanes = 32;
using ScoreLanes = std::uint8_t __attribute__((vector_size(kLanes)));

}  // namespace

void MoveSearch::scoreWords(std::span<const ReplyTable> tables, const ReplyWords& words,
                            std::span<std::uint8_t> scores) {
    // tables[r]'s score of word w at scores[r * words + w]. A word's score adds the worth of its
    // slots: one sum of lanes a slot for as many replies as there are lanes, then spread out.
    const std::size_t count = words.words.size();
    for (std::size_t firstTable = 0; firstTable < tables.size(); firstTable += kLanes) {
        const std::size_t lanes = std::min(kLanes, tables.size() - firstTable);
        std::array<ScoreLanes, kTiles + 1> worth{};
        for (std::size_t r = 0; r < lanes; ++r) {
            for (std::size_t at = 0; at < worth.size(); ++at) {
                worth[at][r] = tables[firstTable + r].worth[at];
            }
        }
        std::uint8_t* const out = scores.data() + firstTable * count;
        const std::uint8_t* slot = words.slots.data();
        for (std::size_t w = 0; w < count; ++w, slot += ReplyWords::kSlots) {
            ScoreLanes total = worth[slot[0]];
            for (std::size_t i = 1; i < ReplyWords::kSlots; ++i) {
                total += worth[slot[i]];
            }
            for (std::size_t r = 0; r < lanes; ++r) {
                out[r * count + w] = total[r];
            }
        }
        for (const auto& [w, at] : words.more) {
            for (std::size_t r = 0; r < lanes; ++r) {
                out[r * count + w] = static_cast<std::uint8_t>(out[r * count + w] + worth[at][r]);
            }
        }
    }
}

std::optional<Play> MoveSearch::bestReply(const Play& move,
                                          std::span<const WordRecord* const> words) const {
    const ReplyWords replying = replyWords(words);
    std::vector<std::uint8_t> scores(replying.words.size());
    const ReplyTable table = replyTable(move.after);
    scoreWords({&table, 1}, replying, scores);
    return bestReply(move, replying, table, scores);
}

std::optional<Play> MoveSearch::bestReply(const Play& move, const ReplyWords& words,
                                          const ReplyTable& table,
                                          std::span<const std::uint8_t> scores) const {
    const Position& after = move.after;
    const std::string_view played = move.word != nullptr ? move.word->word() : std::string_view{};
    if (after.gameOver()) {
        return std::nullopt;
    }
    const int before = tileCount(after.opponent) - tileCount(after.player);
    const auto canEnd = [&](std::size_t w) {
        if ((words.masks[w] & table.unclaimedLetters) != table.unclaimedLetters) {
            return false;
        }
        // The word holds every letter of an unclaimed tile (the mask): as often as they show it?
        const WordRecord& word = *words.words[w];
        for (std::uint32_t letters = table.unclaimedLetters; letters != 0; letters &= letters - 1) {
            const auto letter = static_cast<std::size_t>(std::countr_zero(letters));
            if (word.letterCount(static_cast<std::int32_t>(letter)) < table.one[letter]) {
                return false;
            }
        }
        return true;
    };

    // Which scores occur (a bit each: counting the words of each score as they were scored, one
    // count after another in memory, took as long as the scores themselves).
    constexpr int kMaxScore = 2 * kTiles;
    static_assert(kMaxScore < 64);
    const std::size_t count = words.words.size();
    std::uint64_t occurring = 0;
    for (const std::uint8_t score : scores) {
        occurring |= std::uint64_t{1} << score;
    }
    const int top = static_cast<int>(std::bit_width(occurring)) - 1;

    std::optional<Play> best;
    const auto tryWord = [&](std::size_t w) {
        const WordRecord& word = *words.words[w];
        if (played.starts_with(word.word())) {
            return;  // the word just played, or a prefix of it: the game refuses it
        }
        std::optional<Play> play = bestPlay(word, Side::Opponent, after);
        if (play && (!best || play->outcome > best->outcome)) {
            best = play;
        }
    };
    // Taking a tile gains at most what the score counts for it, and only a word that can take
    // every unclaimed tile can end the game. Once the best so far is out of a word's reach, it is
    // out of reach of every later one (they score no more, and the best only improves).
    const auto outOfReach = [&](int score) {
        return best && (best->outcome.end > 0 ||
                        (best->outcome.end == 0 && before + score < best->outcome.tiles));
    };
    // The words scoring above 0 are tried by score, highest first, each score's words in their
    // own order: the order of the tie-break, so that a later word must be strictly better to
    // replace the best so far. The best is nearly always out of reach after the highest score or
    // two, so those scores' words are picked out of the scores as they stand; only a reply that
    // goes further has the words sorted by score (a counting sort).
    constexpr int kScoresPickedOut = 2;
    int picked = 0;
    thread_local std::vector<std::uint32_t> order;
    bool sorted = false;
    std::array<std::uint32_t, kMaxScore + 2> start{};  // where each score's words begin in order
    int stopScore = 0;  // the word found out of reach: its score and its place in the words
    std::size_t stopAt = 0;
    bool stopped = false;
    for (int score = top; score > 0 && !stopped; --score) {
        if ((occurring >> score & 1) == 0) {
            continue;
        }
        if (picked == kScoresPickedOut && !sorted) {
            sorted = true;
            // Sorted once: score s's words, in their own order, at [start[s], start[s + 1]).
            order.resize(count);
            for (const std::uint8_t wordScore : scores) {
                ++start[static_cast<std::size_t>(wordScore) + 1];
            }
            for (std::size_t s = 1; s < start.size(); ++s) {
                start[s] += start[s - 1];
            }
            std::array<std::uint32_t, kMaxScore + 2> fill = start;
            for (std::size_t w = 0; w < count; ++w) {
                order[fill[scores[w]]++] = static_cast<std::uint32_t>(w);
            }
        }
        const auto visit = [&](std::size_t w) {
            if (outOfReach(score)) {
                stopped = true;
                stopScore = score;
                stopAt = w;
                return false;
            }
            tryWord(w);
            return true;
        };
        if (picked < kScoresPickedOut) {
            ++picked;
            for (std::size_t w = 0; w < count; ++w) {
                if (scores[w] == score && !visit(w)) {
                    break;
                }
            }
        } else {
            const std::size_t from = start[static_cast<std::size_t>(score)];
            const std::size_t to = start[static_cast<std::size_t>(score) + 1];
            for (std::size_t i = from; i < to; ++i) {
                if (!visit(order[i])) {
                    break;
                }
            }
        }
    }
    // Every word scoring above 0 tried, or none can reach the best but by ending the game: those
    // that can are tried in the same order, from the word found out of reach on.
    if (!stopped || !table.endable) {
        return best;
    }
    thread_local std::vector<std::uint64_t> enders;  // by score descending, then word order
    enders.clear();
    for (std::size_t w = 0; w < count; ++w) {
        const int score = scores[w];
        const bool left = score > 0 && (score < stopScore || (score == stopScore && w >= stopAt));
        if (left && canEnd(w)) {
            enders.push_back(static_cast<std::uint64_t>(kMaxScore - score) << 32 | w);
        }
    }
    std::sort(enders.begin(), enders.end());
    for (const std::uint64_t ender : enders) {
        tryWord(static_cast<std::size_t>(ender & 0xFFFFFFFFu));
    }
    return best;
}

std::vector<Move> MoveSearch::findMoves(std::span<const WordRecord* const> candidates,
                                        std::span<const WordRecord* const> words,
                                        const MoveSettings& settings,
                                        const TaskRunner& runner) const {
    std::vector<Move> moves = rankMoves(candidates, runner);
    // The mark writes only opponentWinsAtOnce, the replies only reply and replySearched: the mark
    // runs as the first job of the replies' task (the longest, so that it is not the last).
    bool marked = false;
    const auto mark = [&] {
        marked = true;
        markOpponentWins(moves, words);
    };
    const TaskRunner beside = [&](std::size_t count, const std::function<void(std::size_t)>& job) {
        if (marked) {
            runner(count, job);
            return;
        }
        runner(count + 1, [&](std::size_t i) { i == 0 ? mark() : job(i - 1); });
    };
    addReplies(moves, words, settings, runner ? beside : TaskRunner{});
    if (!marked) {
        mark();  // no task ran: too few replies, or no runner
    }
    return moves;
}

void MoveSearch::addReplies(std::vector<Move>& moves, std::span<const WordRecord* const> words,
                            const MoveSettings& settings, const TaskRunner& runner) const {
    const std::size_t searched = std::min(settings.repliesSearched, moves.size());
    if (searched == 0) {
        return;
    }
    const std::span<Move> head(moves.data(), searched);
    searchReplies(head, words, runner);
    orderByReplies(head);
}

void MoveSearch::searchReplies(std::span<Move> moves, std::span<const WordRecord* const> words,
                               const TaskRunner& runner) const {
    if (moves.empty()) {
        return;
    }
    const ReplyWords replying = replyWords(words);
    std::vector<ReplyTable> tables;
    tables.reserve(moves.size());
    for (const Move& move : moves) {
        tables.push_back(replyTable(move.play.after));
    }
    // Scored here, every reply at once, before the replies are searched side by side.
    const std::size_t count = replying.words.size();
    std::vector<std::uint8_t> scores(moves.size() * count);
    scoreWords(tables, replying, scores);
    const auto replyTo = [&](std::size_t i) {
        moves[i].replySearched = true;
        moves[i].reply = bestReply(moves[i].play, replying, tables[i],
                                   std::span(scores).subspan(i * count, count));
    };
    // A reply over few words is quicker than waking a thread for it (a typed board's, say).
    constexpr std::size_t kWordsWorthAThread = 2048;
    if (runner && replying.words.size() >= kWordsWorthAThread) {
        runner(moves.size(), replyTo);
    } else {
        for (std::size_t i = 0; i < moves.size(); ++i) {
            replyTo(i);
        }
    }
}

void MoveSearch::orderByReplies(std::span<Move> searched) {
    std::stable_sort(searched.begin(), searched.end(), [](const Move& a, const Move& b) {
        const Outcome x = outcomeOf(a.afterReply(), Side::Player);
        const Outcome y = outcomeOf(b.afterReply(), Side::Player);
        return std::pair(x.end, x.tiles) > std::pair(y.end, y.tiles);
    });
}

}  // namespace vellicor::game
