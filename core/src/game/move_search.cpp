#include "vellicor/game/move_search.h"

#include <algorithm>
#include <bit>

namespace vellicor::game {

// A word as the letters it uses and how often: the tile choice walks these, not the text.
struct MoveSearch::Spelling {
    struct Letter {
        std::uint8_t letter;
        std::uint8_t count;
    };
    std::array<Letter, QVWord::kLetters> letters{};
    std::uint8_t size = 0;
    const QVWord* word = nullptr;
};

namespace {

// The lowest count tiles of mask (all of them when it has fewer).
TileMask lowestTiles(TileMask mask, int count) {
    TileMask taken = 0;
    for (; count > 0 && mask != 0; --count) {
        const TileMask bit = mask & (~mask + 1);
        taken |= bit;
        mask &= ~bit;
    }
    return taken;
}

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
    std::array<LetterChoice, QVWord::kLetters> letters_;  // the first size_ are set
    std::size_t size_ = 0;
    bool found_ = false;
    Outcome best_;
    TileMask bestUsed_ = 0;
    TileMask bestMine_ = 0;
    TileMask bestTheirs_ = 0;
};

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
    for (std::size_t k = 0; k < QVWord::kLetters; ++k) {
        letterCounts_[k] = static_cast<std::uint8_t>(tileCount(letterTiles_[k]));
    }
}

bool MoveSearch::spell(const QVWord& word, Spelling& out) const {
    out.size = 0;
    out.word = &word;
    if (!word.isUsable()) {
        return false;
    }
    // From the text, which the tiles are laid out along (tilesInWordOrder).
    std::array<std::uint8_t, QVWord::kLetters> counts{};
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
    for (; letters != 0; letters &= letters - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(letters));
        out.letters[out.size++] = {static_cast<std::uint8_t>(k), counts[k]};
    }
    return true;
}

bool MoveSearch::canSpell(const QVWord& word) const {
    Spelling spelling;
    return spell(word, spelling);
}

int MoveSearch::score(const QVWord& word, Side side, const Position& position) const {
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

std::optional<Play> MoveSearch::bestPlay(const QVWord& word, Side side,
                                         const Position& position) const {
    Spelling spelling;
    if (!spell(word, spelling)) {
        return std::nullopt;
    }
    return bestPlay(spelling, side, position);
}

std::optional<Play> MoveSearch::bestPlay(const Spelling& word, Side side,
                                         const Position& position) const {
    const TileMask mine = position.of(side);
    const TileMask theirs = position.of(otherSide(side));
    const TileMask takeable = kAllTiles & ~mine & ~protectedTiles(theirs);
    const TileMask open = theirs & takeable;
    const TileMask unclaimed = position.unclaimed();
    // Unless the word can take every unclaimed tile, no choice ends the game, and then one that
    // leaves a copy that changes owner untaken, or takes an unclaimed copy in place of an
    // opponent's, has fewer tiles than one that does not: only the most taking choices count.
    TileMask reach = 0;
    bool coversUnclaimed = true;
    for (std::size_t i = 0; i < word.size; ++i) {
        const auto& [letter, count] = word.letters[i];
        const TileMask copies = letterTiles_[letter];
        reach |= copies;
        coversUnclaimed = coversUnclaimed && count >= tileCount(copies & unclaimed);
    }
    const bool mayEnd = coversUnclaimed && (unclaimed & ~reach) == 0;

    TileChoice choice(mine, theirs, takeable, !mayEnd);
    TileMask forced = 0;
    for (std::size_t i = 0; i < word.size; ++i) {
        const auto& [letter, count] = word.letters[i];
        const TileMask copies = letterTiles_[letter];
        LetterChoice option;
        option.fixed = copies & ~takeable;
        option.count = count;
        const int takeCount = tileCount(copies & takeable);
        const int maxTake = std::min<int>(count, takeCount);
        if (mayEnd) {
            option.first = copies & takeable;
            option.minFirst = std::max(0, count - tileCount(option.fixed));
            option.maxFirst = maxTake;
            option.second = 0;
            option.minSecond = option.maxSecond = 0;
        } else {
            option.first = copies & open;
            option.minFirst = option.maxFirst = std::min(maxTake, tileCount(option.first));
            option.second = copies & unclaimed;
            option.minSecond = option.maxSecond = maxTake - option.minFirst;
        }
        // A pool is settled when all or none of it must be used.
        const auto settled = [](TileMask pool, int least, int most) {
            return least == most && (least == 0 || least == tileCount(pool));
        };
        if (settled(option.first, option.minFirst, option.maxFirst) &&
            settled(option.second, option.minSecond, option.maxSecond)) {
            forced |= (option.minFirst > 0 ? option.first : 0) |
                      (option.minSecond > 0 ? option.second : 0) |
                      lowestTiles(option.fixed, count - option.minFirst - option.minSecond);
        } else {
            choice.add(option);
        }
    }
    choice.run(forced);
    if (!choice.found()) {
        return std::nullopt;
    }
    Play play;
    play.word = word.word;
    play.used = choice.used();
    play.after = side == Side::Player ? Position{choice.mine(), choice.theirs()}
                                      : Position{choice.theirs(), choice.mine()};
    play.outcome = choice.outcome();
    return play;
}

std::vector<Move> MoveSearch::rankMoves(std::span<const QVWord* const> candidates) const {
    std::vector<Move> found;
    found.reserve(candidates.size());
    Spelling spelling;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i] == nullptr || !spell(*candidates[i], spelling)) {
            continue;
        }
        if (auto play = bestPlay(spelling, Side::Player, position_)) {
            found.push_back({*play, i, std::nullopt, false});
        }
    }
    // Sorted as small keys, then moved once into place.
    struct Key {
        Outcome outcome;
        std::uint32_t index;
    };
    std::vector<Key> keys(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        keys[i] = {found[i].play.outcome, static_cast<std::uint32_t>(i)};
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.outcome > b.outcome; });
    std::vector<Move> moves;
    moves.reserve(found.size());
    for (const Key& key : keys) {
        moves.push_back(std::move(found[key.index]));
    }
    return moves;
}

std::vector<MoveSearch::Spelling> MoveSearch::spellAll(std::span<const QVWord* const> words) const {
    std::vector<Spelling> spellings;
    spellings.reserve(words.size());
    Spelling spelling;
    for (const QVWord* word : words) {
        if (word != nullptr && spell(*word, spelling)) {
            spellings.push_back(spelling);
        }
    }
    return spellings;
}

std::optional<Play> MoveSearch::bestReply(const Position& after,
                                          std::span<const QVWord* const> words) const {
    return bestReply(after, spellAll(words));
}

std::optional<Play> MoveSearch::bestReply(const Position& after,
                                          std::span<const Spelling> words) const {
    if (after.gameOver()) {
        return std::nullopt;
    }
    const TileMask mine = after.opponent;
    const TileMask theirs = after.player;
    const TileMask worthTwo = theirs & ~protectedTiles(theirs);
    const TileMask unclaimed = after.unclaimed();
    const int before = tileCount(mine) - tileCount(theirs);
    // Per letter: its copies worth 2 and 1 to the opponent. A word can end the game only when
    // it can use every unclaimed tile.
    std::array<std::uint8_t, QVWord::kLetters> two{};
    std::array<std::uint8_t, QVWord::kLetters> one{};
    int unclaimedLetters = 0;
    TileMask lettered = 0;
    for (std::size_t k = 0; k < QVWord::kLetters; ++k) {
        two[k] = static_cast<std::uint8_t>(tileCount(letterTiles_[k] & worthTwo));
        one[k] = static_cast<std::uint8_t>(tileCount(letterTiles_[k] & unclaimed));
        unclaimedLetters += one[k] > 0 ? 1 : 0;
        lettered |= letterTiles_[k];
    }
    const bool endable = (unclaimed & ~lettered) == 0;

    // The words scoring above 0, by score, highest first, each score's words in their own order:
    // the order of the tie-break, so that a later word must be strictly better to replace the
    // best so far.
    constexpr int kMaxScore = 2 * kTiles;
    std::vector<std::uint8_t> scores(words.size());
    std::array<std::uint32_t, kMaxScore + 2> start{};
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Spelling& word = words[w];
        int total = 0;
        for (std::size_t i = 0; i < word.size; ++i) {
            const auto& [letter, count] = word.letters[i];
            const int fromTwo = std::min<int>(count, two[letter]);
            total += 2 * fromTwo + std::min<int>(count - fromTwo, one[letter]);
        }
        scores[w] = static_cast<std::uint8_t>(total);
        ++start[static_cast<std::size_t>(kMaxScore - total) + 1];
    }
    for (std::size_t r = 1; r < start.size(); ++r) {
        start[r] += start[r - 1];
    }
    std::vector<std::uint32_t> order(words.size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        order[start[static_cast<std::size_t>(kMaxScore - scores[w])]++] =
            static_cast<std::uint32_t>(w);
    }

    std::optional<Play> best;
    for (const std::uint32_t w : order) {
        const int score = scores[w];
        if (score == 0) {
            break;  // takes nothing: not a move, and every word after it scores 0 too
        }
        const Spelling& word = words[w];
        // Taking a tile gains at most what the score counts for it, and only a word that can take
        // every unclaimed tile can end the game.
        if (best && (best->outcome.end > 0 ||
                     (best->outcome.end == 0 && before + score < best->outcome.tiles))) {
            bool canEnd = endable;
            int covered = 0;
            for (std::size_t i = 0; canEnd && i < word.size; ++i) {
                const auto& [letter, count] = word.letters[i];
                covered += one[letter] > 0 && count >= one[letter] ? 1 : 0;
            }
            if (!canEnd || covered != unclaimedLetters) {
                continue;
            }
        }
        std::optional<Play> play = bestPlay(word, Side::Opponent, after);
        if (play && (!best || play->outcome > best->outcome)) {
            best = play;
        }
    }
    return best;
}

std::vector<Move> MoveSearch::findMoves(std::span<const QVWord* const> candidates,
                                        std::span<const QVWord* const> words,
                                        const MoveSettings& settings) const {
    std::vector<Move> moves = rankMoves(candidates);
    const std::size_t searched = std::min(settings.repliesSearched, moves.size());
    if (searched == 0) {
        return moves;
    }
    const std::vector<Spelling> spellings = spellAll(words);
    for (std::size_t i = 0; i < searched; ++i) {
        moves[i].replySearched = true;
        moves[i].reply = bestReply(moves[i].play.after, spellings);
    }
    const auto head = moves.begin() + static_cast<std::ptrdiff_t>(searched);
    std::stable_sort(moves.begin(), head, [](const Move& a, const Move& b) {
        const Outcome x = outcomeOf(a.afterReply(), Side::Player);
        const Outcome y = outcomeOf(b.afterReply(), Side::Player);
        return std::pair(x.end, x.tiles) > std::pair(y.end, y.tiles);
    });
    return moves;
}

std::vector<int> MoveSearch::tilesInWordOrder(const QVWord& word, TileMask used) const {
    std::vector<int> tiles;
    TileMask left = used & kAllTiles;
    for (const char c : word.word()) {
        if (c < 'a' || c > 'z') {
            return {};
        }
        const TileMask free = left & letterTiles_[static_cast<std::size_t>(c - 'a')];
        if (free == 0) {
            return {};
        }
        const int tile = std::countr_zero(free);
        tiles.push_back(tile);
        left &= ~tileBit(tile);
    }
    if (left != 0) {
        return {};
    }
    return tiles;
}

}  // namespace vellicor::game
