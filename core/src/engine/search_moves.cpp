/*
 * Finds promising moves in one position without listing all the ways to take tiles: the best word
 * that ends the game at once, and a short list of strong-looking takings with their values. Both
 * searches begin with prepare, which sorts the tiles of a letter by preference and stores masks of
 * the first k of them, so that a way of playing a word is an OR of ready masks. What bestEnding
 * returns can be passed to generate, which then values it beside its own candidates. The letter
 * tables, the ending and the scratch vectors are members that calls overwrite, so calls on one
 * object must not overlap.
 */
#include "search_moves.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "evaluation.h"
#include "vellicor/game/ending.h"

namespace vellicor::engine {

namespace {

// The words valued in full are a few times the moves kept: many words take the same tiles.
constexpr std::size_t kCandidatesPerMove = 4;
// The floor under the pool when few moves are asked for: for 10 moves, 4 * 10 = 40 gives way to
// 64, while for 20 the pool is 80.
constexpr std::size_t kFewestCandidates = 64;

// Size must be a power of two, as size - 1 serves as the bit mask. The shift by 40 keeps the top
// 24 bits of the product, where the multiplication has mixed the key best.
std::size_t slotOf(TileMask key, std::size_t size) {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> 40) & (size - 1);
}

}  // namespace

SearchMoves::SearchMoves(const BoardWords& words) : words_(words) {}

void SearchMoves::prepare(TileMask mine, TileMask theirs) {
    // Refusals play no part in these tables, so a call with the same two masks but other refusals
    // can reuse them.
    if (prepared_ && mine == mine_ && theirs == theirs_) {
        return;  // a node's end check and its moves look at one position
    }
    prepared_ = true;
    mine_ = mine;
    theirs_ = theirs;
    const TileMask unclaimed = kAllTiles & ~(mine | theirs);
    // Tiles of the other side that are protected do not change hands. They end up in stayingCount
    // below, with the mover's own.
    const TileMask open = theirs & ~protectedTiles(theirs);
    unclaimedTiles_ = tileCount(unclaimed);
    unclaimedLetters_ = 0;
    // A tile beside more of the mover's own is worth more to it: it, or its neighbours, may
    // become protected.
    static const std::array<TileMask, kTiles> kAround = [] {
        std::array<TileMask, kTiles> around{};
        for (int tile = 0; tile < kTiles; ++tile) {
            around[static_cast<std::size_t>(tile)] = neighbours(tileBit(tile));
        }
        return around;
    }();
    std::array<int, kTiles> preference{};
    for (std::size_t tile = 0; tile < kTiles; ++tile) {
        // This equals the neighbours the mover holds minus those it does not. With one neighbour
        // held, a tile with two neighbours gets 2 - 2 = 0 and one with four gets 2 - 4 = -2, so
        // the first is taken earlier.
        preference[tile] = 2 * tileCount(kAround[tile] & mine) - tileCount(kAround[tile]);
    }
    // Fills firsts so that firsts[k] holds the k most preferred tiles of pool, and returns how
    // many there are. Entries past that count keep values from earlier positions, so callers must
    // cap k at the count.
    const auto ordered = [&preference](TileMask pool, std::array<TileMask, kTiles + 1>& firsts) {
        std::array<int, kTiles> tiles{};
        int count = 0;
        for (TileMask rest = pool; rest != 0; rest &= rest - 1) {
            const int tile = __builtin_ctz(rest);
            int at = count++;
            // Insertion by preference, the lower tile first among equals.
            while (at > 0 && preference[static_cast<std::size_t>(tiles[at - 1])] <
                                 preference[static_cast<std::size_t>(tile)]) {
                tiles[static_cast<std::size_t>(at)] = tiles[static_cast<std::size_t>(at - 1)];
                --at;
            }
            tiles[static_cast<std::size_t>(at)] = tile;
        }
        firsts[0] = 0;
        for (int k = 0; k < count; ++k) {
            firsts[static_cast<std::size_t>(k + 1)] =
                firsts[static_cast<std::size_t>(k)] | tileBit(tiles[static_cast<std::size_t>(k)]);
        }
        return count;
    };
    for (int letter = 0; letter < kLetters; ++letter) {
        const TileMask copies = words_.tilesOf(letter);
        Letter& known = letters_[static_cast<std::size_t>(letter)];
        if (copies == 0) {
            known.openCount = known.unclaimedCount = known.stayingCount = 0;
            continue;
        }
        known.openCount = ordered(copies & open, known.open);
        known.unclaimedCount = ordered(copies & unclaimed, known.unclaimed);
        // Copies a word may use without any tile changing owner.
        known.stayingCount = tileCount(copies & ~(open | unclaimed));
        if (known.unclaimedCount > 0) {
            unclaimedLetters_ |= std::uint32_t{1} << letter;
        }
    }
}

// The words of one spelling take the same tiles, so the first one not refused stands for them all;
// -1 means that each is refused.
int SearchMoves::allowedWord(const Spelling& spelling, const Refusals& refusals) const {
    for (const int word : spelling.words) {
        if (!refusals.refused(word)) {
            return word;
        }
    }
    return -1;
}

// Replaces ending_ only by a larger margin, so among equals the word met first stays. It relies on
// prepare having run and on bestEnding having reset ending_.
void SearchMoves::considerEnding(const Spelling& spelling, int word) {
    if (spelling.length < unclaimedTiles_) {
        return;
    }
    const int taken =
        game::takenWhenEnding(spelling.letters, spelling.size, spelling.letterSet,
                              unclaimedLetters_, [this](std::uint8_t letter) {
                                  const Letter& known = letters_[letter];
                                  return game::EndingCopies{known.unclaimedCount, known.openCount};
                              });
    if (taken < 0) {
        return;
    }
    const int margin =
        game::endingMargin(tileCount(mine_), tileCount(theirs_), unclaimedTiles_, taken);
    if (ending_.exists() && margin <= ending_.margin) {
        return;
    }
    // The tiles of that way: every unclaimed copy, then the preferred open ones.
    TileMask tiles = 0;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const Letter& known = letters_[letter];
        // An ending word has at least as many of the letter as there are unclaimed copies, which
        // keeps this index from going negative. With 3 of a letter, 2 unclaimed and 2 open, the
        // word takes both unclaimed copies and 1 open one.
        const int open = std::min<int>(count - known.unclaimedCount, known.openCount);
        tiles |= known.unclaimed[static_cast<std::size_t>(known.unclaimedCount)] |
                 known.open[static_cast<std::size_t>(open)];
    }
    ending_ = {{tiles, word}, margin};
}

// With firstWin the search stops at the first winning end, whose margin need not be the largest.
// The result does not exist when nothing is unclaimed or no allowed word ends the game.
Ending SearchMoves::bestEnding(TileMask mine, TileMask theirs, const Refusals& refusals,
                               bool firstWin) {
    prepare(mine, theirs);
    ending_ = {};
    if (unclaimedTiles_ == 0) {
        return ending_;
    }
    // An ending word uses every unclaimed copy of each letter: it is among the spellings with
    // enough of the letter that fewest spellings have.
    std::span<const int> fewest;
    bool first = true;
    for (std::uint32_t rest = unclaimedLetters_; rest != 0; rest &= rest - 1) {
        const int letter = __builtin_ctz(rest);
        const std::span<const int> with =
            words_.spellingsWith(letter, letters_[static_cast<std::size_t>(letter)].unclaimedCount);
        // The flag lets the first list in: fewest starts empty, and no list is shorter than that.
        if (first || with.size() < fewest.size()) {
            fewest = with;
            first = false;
        }
    }
    const auto& spellings = words_.spellings();
    for (const int place : fewest) {
        const Spelling& spelling = spellings[static_cast<std::size_t>(place)];
        if (spelling.length < unclaimedTiles_) {
            break;  // longest first: no shorter word covers them
        }
        // A cheap test that the letters are present at all; whether there are enough copies is
        // left to considerEnding.
        if ((spelling.letterSet & unclaimedLetters_) != unclaimedLetters_) {
            continue;
        }
        const int word = allowedWord(spelling, refusals);
        if (word >= 0) {
            considerEnding(spelling, word);
            if (firstWin && ending_.wins()) {
                break;
            }
        }
    }
    return ending_;
}

// Open tiles go first because each shifts the difference by two, one gained and one lost by the
// other side, against one for an unclaimed tile. Letters beyond both must come from staying copies
// and add nothing to the mask.
TileMask SearchMoves::takingWay(const Spelling& spelling) const {
    TileMask taken = 0;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const Letter& known = letters_[letter];
        const int open = std::min<int>(count, known.openCount);
        const int unclaimed = std::min<int>(count - open, known.unclaimedCount);
        taken |= known.open[static_cast<std::size_t>(open)] |
                 known.unclaimed[static_cast<std::size_t>(unclaimed)];
    }
    return taken;
}

// Gives a variant of a way that would claim the last unclaimed tiles, leaving one of them so that
// the game goes on. Returns 0 when the way does not end the game or no letter has a staying copy
// to spare.
TileMask SearchMoves::withOneLeft(const Spelling& spelling, TileMask taken) const {
    const TileMask unclaimed = kAllTiles & ~(mine_ | theirs_);
    if (unclaimed == 0 || (taken & unclaimed) != unclaimed) {
        return 0;
    }
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const Letter& known = letters_[letter];
        const int open = std::min<int>(count, known.openCount);
        const int fromUnclaimed = std::min<int>(count - open, known.unclaimedCount);
        // The staying copies must cover the letters they already serve plus the one given up. With
        // 2 of a letter, 1 from open and 1 from unclaimed, that is 2 - 1 - 1 + 1 = 1 staying copy.
        if (fromUnclaimed > 0 && known.stayingCount >= count - open - fromUnclaimed + 1) {
            // The masks are nested, so swapping the one for k tiles for that of k - 1 drops just
            // the least preferred tile taken.
            return (taken & ~known.unclaimed[static_cast<std::size_t>(fromUnclaimed)]) |
                   known.unclaimed[static_cast<std::size_t>(fromUnclaimed - 1)];
        }
    }
    return 0;
}

// Leaves at most most moves, best value first, with values[i] belonging to moves[i] and no two
// taking the same tiles. The ending may be null; if given, it must come from this same position,
// which is not checked here.
void SearchMoves::generate(TileMask mine, TileMask theirs, const Refusals& refusals,
                           std::size_t most, const Weights& weights, int ply,
                           std::vector<MoveOption>& moves, std::vector<int>& values,
                           const Ending* ending) {
    prepare(mine, theirs);
    candidates_.clear();
    const std::size_t wanted = std::max(kFewestCandidates, kCandidatesPerMove * most);
    // The wanted best gains so far, the least on top: a word too short to reach them is not
    // wanted, nor any after it (longest first).
    std::priority_queue<int, std::vector<int>, std::greater<>> best;
    const auto& spellings = words_.spellings();
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        const Spelling& spelling = spellings[i];
        const bool full = best.size() >= wanted;
        // A letter gains at most 2, so a word of 6 letters cannot beat a least kept gain of 12.
        if (full && 2 * spelling.length <= best.top()) {
            break;
        }
        const int word = allowedWord(spelling, refusals);
        if (word < 0) {
            continue;
        }
        int gain = 0;
        for (std::size_t k = 0; k < spelling.size; ++k) {
            const auto [letter, count] = spelling.letters[k];
            const Letter& known = letters_[letter];
            const int open = std::min<int>(count, known.openCount);
            // For 3 of a letter with 1 open and 1 unclaimed copy, this adds 2 + 1 = 3; the third
            // letter gains nothing.
            gain += 2 * open + std::min<int>(count - open, known.unclaimedCount);
        }
        // Once the heap is full an equal gain is turned away, in line with ahead, which favours
        // the earlier spelling. Candidates whose gain later drops off the heap remain in the
        // vector, hence the trim below.
        if (!full || gain > best.top()) {
            candidates_.push_back({gain, static_cast<int>(i), word});
            best.push(gain);
            if (best.size() > wanted) {
                best.pop();
            }
        }
    }
    const auto ahead = [](const Candidate& a, const Candidate& b) {
        return a.gain != b.gain ? a.gain > b.gain : a.spelling < b.spelling;
    };
    // Only the choice of the best matters here; they stay unsorted, since the order of the moves
    // comes from their full values.
    if (candidates_.size() > wanted) {
        std::nth_element(candidates_.begin(),
                         candidates_.begin() + static_cast<std::ptrdiff_t>(wanted),
                         candidates_.end(), ahead);
        candidates_.resize(wanted);
    }

    std::vector<MoveOption>& all = scratchMoves_;
    all.clear();
    // A candidate adds at most two ways and the ending one more, so the table stays under a
    // quarter full and probing meets an empty slot. For 64 candidates, 4 * 130 = 520 rounds up to
    // 1024.
    const std::size_t slots = 4 * (2 * candidates_.size() + 2);
    std::size_t size = 64;
    while (size < slots) {
        size *= 2;
    }
    // Old keys may remain in slotKeys_, as a key is read only where slots_ holds a place.
    slots_.assign(size, -1);
    slotKeys_.resize(size);
    const auto add = [&](TileMask taken, int word) {
        std::size_t at = slotOf(taken, size);
        while (slots_[at] >= 0) {
            if (slotKeys_[at] == taken) {
                return;
            }
            at = (at + 1) & (size - 1);
        }
        slots_[at] = static_cast<std::int32_t>(all.size());
        slotKeys_[at] = taken;
        all.push_back({taken, word});
    };
    // Added first, so that its word is the one kept if a candidate takes the same tiles.
    if (ending != nullptr && ending->exists()) {
        add(ending->move.taken, ending->move.word);
    }
    for (const Candidate& candidate : candidates_) {
        const Spelling& spelling = spellings[static_cast<std::size_t>(candidate.spelling)];
        const TileMask taken = takingWay(spelling);
        add(taken, candidate.word);
        if (const TileMask left = withOneLeft(spelling, taken); left != 0) {
            add(left, candidate.word);
        }
    }
    std::vector<int>& allValues = scratchValues_;
    allValues.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TileMask after = mine | all[i].taken;
        const TileMask other = theirs & ~all[i].taken;
        // The move has been made in these masks, so an end is valued one ply deeper than the node.
        allValues[i] = (after | other) == kAllTiles ? endValue(after, other, ply + 1)
                                                    : staticValue(after, other, weights);
    }
    valued_ = all.size();
    order_.resize(all.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = static_cast<int>(i);
    }
    const std::size_t kept = std::min(most, order_.size());
    // Ties go to the earlier place in all, which makes the order definite although partial_sort is
    // not stable.
    std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(kept),
                      order_.end(), [&allValues](int a, int b) {
                          const int x = allValues[static_cast<std::size_t>(a)];
                          const int y = allValues[static_cast<std::size_t>(b)];
                          return x != y ? x > y : a < b;
                      });
    moves.clear();
    values.clear();
    for (std::size_t i = 0; i < kept; ++i) {
        moves.push_back(all[static_cast<std::size_t>(order_[i])]);
        values.push_back(allValues[static_cast<std::size_t>(order_[i])]);
    }
}

}  // namespace vellicor::engine
