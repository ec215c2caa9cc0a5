// Whether the opponent can win at once after each move: the mark of the moves list, for every
// move, at a small part of the cost of the replies searched for the best few.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "move_spelling.h"
#include "vellicor/game/ending.h"
#include "vellicor/game/move_search.h"

namespace vellicor::game {

namespace {

// The moves grouped by the tiles they leave unclaimed: open addressing from that set to the
// group's words that can take every tile of it.
class Groups {
  public:
    explicit Groups(std::size_t moves) {
        std::size_t size = 64;
        while (size < 2 * moves) {
            size *= 2;
        }
        keys_.resize(size);
        slots_.assign(size, -1);
    }

    // The group of unclaimed, and whether it is new.
    std::pair<std::size_t, bool> find(TileMask unclaimed) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at =
            static_cast<std::size_t>((std::uint64_t{unclaimed} * 0x9E3779B97F4A7C15u) >> 40) & mask;
        while (slots_[at] >= 0) {
            if (keys_[at] == unclaimed) {
                return {static_cast<std::size_t>(slots_[at]), false};
            }
            at = (at + 1) & mask;
        }
        keys_[at] = unclaimed;
        slots_[at] = static_cast<std::int32_t>(able.size());
        able.emplace_back();
        return {able.size() - 1, true};
    }

    // The words that can take every tile a group leaves unclaimed.
    struct Able {
        std::vector<std::uint32_t> words;  // places in the long words
        int mostBesides = 0;               // letters of one of them beyond those tiles
        std::uint32_t letters = 0;         // bit k: a tile left unclaimed shows letter k
        std::uint32_t wordLetters = 0;     // bit k: one of the words uses letter k
        std::array<int, WordRecord::kLetters> unclaimed{};  // copies of each letter left
    };
    std::vector<Able> able;  // per group

  private:
    std::vector<TileMask> keys_;
    std::vector<std::int32_t> slots_;
};

}  // namespace

void MoveSearch::markOpponentWins(std::vector<Move>& moves,
                                  std::span<const WordRecord* const> words) const {
    const TileMask before = position_.unclaimed();
    TileMask lettered = 0;
    for (const TileMask copies : letterTiles_) {
        lettered |= copies;
    }
    // A move that leaves no tile unclaimed ends the game, and one that leaves a tile without a
    // letter unclaimed lets no word end it. An ending word takes every unclaimed tile, so it is at
    // least as long as the fewest any move leaves.
    const auto leftBy = [&](const Move& move) { return before & ~move.play.used; };
    const auto endable = [&](TileMask left) { return left != 0 && (left & ~lettered) == 0; };
    std::size_t fewest = kTiles + 1;
    for (Move& move : moves) {
        move.opponentWinsAtOnce = false;
        if (const TileMask left = leftBy(move); endable(left)) {
            fewest = std::min<std::size_t>(fewest, static_cast<std::size_t>(tileCount(left)));
        }
    }
    if (fewest > kTiles) {
        return;
    }
    // A word's reach: how many of the tiles unclaimed now it could take. An ending word's reach is
    // at least the tiles its move leaves, and few words reach far.
    struct Copies {
        std::int32_t letter;
        int count;
    };
    std::array<Copies, WordRecord::kLetters> unclaimedCopies{};
    std::size_t unclaimedKinds = 0;
    for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
        if (const int count = tileCount(letterTiles_[k] & before); count > 0) {
            unclaimedCopies[unclaimedKinds++] = {static_cast<std::int32_t>(k), count};
        }
    }
    // The spellings of the words long enough to end the game, packed: each word's (letter, count)
    // pairs a stretch of one list. Whole spellings of 72 bytes each, grown by doubling, took some
    // 90 fresh pages on a tall phone.
    struct LongWords {
        struct Word {
            const WordRecord* record;
            std::uint32_t first;  // its letters in letters
            std::uint32_t mask;   // bit k: the word uses letter k
            std::uint8_t size;    // how many letters
        };
        std::vector<Spelling::Letter> letters;
        std::vector<Word> words;

        void add(const Spelling& spelling) {
            words.push_back({spelling.word, static_cast<std::uint32_t>(letters.size()),
                             spelling.mask, spelling.size});
            letters.insert(letters.end(), spelling.letters.begin(),
                           spelling.letters.begin() + spelling.size);
        }
    };
    LongWords longWords;
    std::vector<std::uint8_t> reach;
    std::vector<std::uint8_t> lengths;
    Spelling spelling;
    // The records lie all over memory: fetch a few ahead, as rankMoves does.
    constexpr std::size_t kAhead = 8;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (w + kAhead < words.size() && words[w + kAhead] != nullptr) {
            __builtin_prefetch(words[w + kAhead]);
        }
        const WordRecord* word = words[w];
        if (word == nullptr || word->word().size() < fewest) {
            continue;
        }
        // From the record's counts, before the word is spelled: most words reach too few.
        int tiles = 0;
        for (std::size_t i = 0; i < unclaimedKinds; ++i) {
            tiles += std::min<int>(word->letterCount(unclaimedCopies[i].letter),
                                   unclaimedCopies[i].count);
        }
        if (static_cast<std::size_t>(tiles) >= fewest && spell(*word, spelling)) {
            longWords.add(spelling);
            reach.push_back(static_cast<std::uint8_t>(tiles));
            lengths.push_back(
                static_cast<std::uint8_t>(std::min<std::size_t>(word->word().size(), 255)));
        }
    }
    if (longWords.words.empty()) {
        return;
    }
    // Farthest first, their letters side by side for the first test of every scan; reaching[n]:
    // how many reach n tiles or more, where a group's scan stops.
    std::vector<std::uint32_t> byReach(longWords.words.size());
    for (std::size_t w = 0; w < byReach.size(); ++w) {
        byReach[w] = static_cast<std::uint32_t>(w);
    }
    std::sort(byReach.begin(), byReach.end(),
              [&](std::uint32_t a, std::uint32_t b) { return reach[a] > reach[b]; });
    std::vector<std::uint32_t> masks(byReach.size());
    std::array<std::size_t, kTiles + 2> reaching{};
    for (std::size_t i = 0; i < byReach.size(); ++i) {
        masks[i] = longWords.words[byReach[i]].mask;
        reaching[reach[byReach[i]]] = i + 1;
    }
    for (std::size_t n = kTiles; n > 0; --n) {
        reaching[n] = std::max(reaching[n], reaching[n + 1]);
    }
    const std::size_t farthest = reach[byReach.front()];  // no word takes more unclaimed tiles

    std::array<EndingCopies, WordRecord::kLetters> copies{};
    const auto lettersOf = [&](TileMask tiles) {
        std::uint32_t letters = 0;
        for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
            copies[k].unclaimed = tileCount(letterTiles_[k] & tiles);
            letters |= copies[k].unclaimed > 0 ? std::uint32_t{1} << k : 0;
        }
        return letters;
    };
    const auto taken = [&](const LongWords::Word& word, std::uint32_t unclaimedLetters) {
        return takenWhenEnding(longWords.letters.data() + word.first, word.size, word.mask,
                               unclaimedLetters,
                               [&copies](std::uint8_t letter) { return copies[letter]; });
    };

    const auto grouped = [&](TileMask left) {
        return endable(left) && static_cast<std::size_t>(tileCount(left)) <= farthest;
    };
    // The table is sized for the moves that can have a group, not for all: while several tiles
    // are unclaimed those are few, and a table for a tall phone's 9,000 moves took 64 pages.
    Groups groups(static_cast<std::size_t>(std::count_if(
        moves.begin(), moves.end(), [&](const Move& move) { return grouped(leftBy(move)); })));
    for (Move& move : moves) {
        const TileMask left = leftBy(move);
        const auto size = static_cast<std::size_t>(tileCount(left));
        if (!grouped(left)) {
            continue;  // the usual case while several tiles are unclaimed
        }
        const auto [group, isNew] = groups.find(left);
        if (!isNew && groups.able[group].words.empty()) {
            continue;
        }
        if (isNew) {
            const std::uint32_t unclaimedLetters = lettersOf(left);
            for (auto& letter : copies) {
                letter.open = 0;  // which words can take them all, whatever they take besides
            }
            Groups::Able& able = groups.able[group];
            able.letters = unclaimedLetters;
            for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
                able.unclaimed[k] = copies[k].unclaimed;
            }
            for (std::size_t i = 0; i < reaching[size]; ++i) {
                const LongWords::Word& word = longWords.words[byReach[i]];
                if ((masks[i] & unclaimedLetters) == unclaimedLetters &&
                    taken(word, unclaimedLetters) >= 0) {
                    able.words.push_back(byReach[i]);
                    able.wordLetters |= word.mask;
                    able.mostBesides =
                        std::max(able.mostBesides, static_cast<int>(lengths[byReach[i]] - size));
                }
            }
        }
        const Groups::Able& able = groups.able[group];
        if (able.words.empty()) {
            continue;
        }
        // The opponent moves on the position after the move, the player's open tiles there. An
        // ending takes at most as many of them as its word has letters besides the unclaimed.
        const Position& after = move.play.after;
        const TileMask open = after.player & ~protectedTiles(after.player);
        const int mine = tileCount(after.opponent);
        const int theirs = tileCount(after.player);
        if (endingMargin(mine, theirs, static_cast<int>(size),
                         std::min(able.mostBesides, tileCount(open))) <= 0) {
            continue;
        }
        for (std::uint32_t rest = able.wordLetters; rest != 0; rest &= rest - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(rest));
            copies[k] = {able.unclaimed[k], tileCount(letterTiles_[k] & open)};
        }
        // The game refuses the word just played and its prefixes.
        const std::string_view played =
            move.play.word != nullptr ? move.play.word->word() : std::string_view{};
        for (const std::uint32_t w : able.words) {
            const LongWords::Word& word = longWords.words[w];
            const int margin =
                endingMargin(mine, theirs, static_cast<int>(size), taken(word, able.letters));
            if (margin > 0 && !played.starts_with(word.record->word())) {
                move.opponentWinsAtOnce = true;
                break;
            }
        }
    }
}

}  // namespace vellicor::game
