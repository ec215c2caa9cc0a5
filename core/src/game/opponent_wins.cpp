// Whether the opponent can win at once after each move: the mark of the moves list, for every
// move, at a small part of the cost of the replies searched for the best few.
#include <algorithm>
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
        std::size_t at = static_cast<std::size_t>((std::uint64_t{unclaimed} * 0x9E3779B97F4A7C15u) >>
                                                  40) &
                         mask;
        while (slots_[at] >= 0) {
            if (keys_[at] == unclaimed) {
                return {static_cast<std::size_t>(slots_[at]), false};
            }
            at = (at + 1) & mask;
        }
        keys_[at] = unclaimed;
        slots_[at] = static_cast<std::int32_t>(words.size());
        words.emplace_back();
        return {words.size() - 1, true};
    }

    std::vector<std::vector<std::uint32_t>> words;  // per group: places in the long words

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
    // least as long as the fewest any move leaves: the board's long words are few.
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
    std::vector<Spelling> longWords;
    std::vector<std::uint8_t> lengths;
    Spelling spelling;
    for (const WordRecord* word : words) {
        if (word != nullptr && word->word().size() >= fewest && spell(*word, spelling)) {
            longWords.push_back(spelling);
            lengths.push_back(static_cast<std::uint8_t>(word->word().size()));
        }
    }
    if (longWords.empty()) {
        return;
    }

    std::array<EndingCopies, WordRecord::kLetters> copies{};
    const auto lettersOf = [&](TileMask tiles) {
        std::uint32_t letters = 0;
        for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
            copies[k].unclaimed = tileCount(letterTiles_[k] & tiles);
            letters |= copies[k].unclaimed > 0 ? std::uint32_t{1} << k : 0;
        }
        return letters;
    };
    const auto taken = [&](const Spelling& word, std::uint32_t unclaimedLetters) {
        return takenWhenEnding(word.letters, word.size, word.mask, unclaimedLetters,
                               [&copies](std::uint8_t letter) { return copies[letter]; });
    };

    Groups groups(moves.size());
    for (Move& move : moves) {
        const TileMask left = leftBy(move);
        if (!endable(left)) {
            continue;
        }
        const auto [group, isNew] = groups.find(left);
        if (!isNew && groups.words[group].empty()) {
            continue;  // the usual case while several tiles are unclaimed
        }
        const std::uint32_t unclaimedLetters = lettersOf(left);
        const auto size = static_cast<std::size_t>(tileCount(left));
        if (isNew) {
            for (auto& letter : copies) {
                letter.open = 0;  // which words can take them all, whatever they take besides
            }
            std::vector<std::uint32_t>& able = groups.words[group];
            for (std::size_t w = 0; w < longWords.size(); ++w) {
                if (lengths[w] >= size && taken(longWords[w], unclaimedLetters) >= 0) {
                    able.push_back(static_cast<std::uint32_t>(w));
                }
            }
        }
        const std::vector<std::uint32_t>& able = groups.words[group];
        if (able.empty()) {
            continue;
        }
        // The opponent moves on the position after the move, the player's open tiles there.
        const Position& after = move.play.after;
        const TileMask open = after.player & ~protectedTiles(after.player);
        for (std::size_t k = 0; k < WordRecord::kLetters; ++k) {
            copies[k].open = tileCount(letterTiles_[k] & open);
        }
        const int mine = tileCount(after.opponent);
        const int theirs = tileCount(after.player);
        // The game refuses the word just played and its prefixes.
        const std::string_view played =
            move.play.word != nullptr ? move.play.word->word() : std::string_view{};
        for (const std::uint32_t w : able) {
            const Spelling& word = longWords[w];
            if (played.starts_with(word.word->word())) {
                continue;
            }
            const int margin =
                endingMargin(mine, theirs, static_cast<int>(size), taken(word, unclaimedLetters));
            if (margin > 0) {
                move.opponentWinsAtOnce = true;
                break;
            }
        }
    }
}

}  // namespace vellicor::game
