#include "vellicor/engine/move_generator.h"

namespace vellicor::engine {

using game::TileMask;

namespace {

// More ways than this of playing one spelling are more than a search weighs; the rest are left
// out (and the list marked truncated).
constexpr std::size_t kMostWaysPerSpelling = 1 << 14;

TileMask lowestTiles(TileMask mask, int count) {
    TileMask taken = 0;
    for (; count > 0 && mask != 0; --count) {
        const TileMask bit = mask & (~mask + 1);
        taken |= bit;
        mask &= ~bit;
    }
    return taken;
}

std::size_t slotOf(TileMask key, std::size_t size) {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> 40) & (size - 1);
}

}  // namespace

void MoveGenerator::generate(TileMask mine, TileMask theirs, const Refusals& refusals,
                             std::vector<MoveOption>& options,
                             std::vector<std::vector<int>>* wordsOf) {
    options.clear();
    if (wordsOf != nullptr) {
        wordsOf->clear();
    }
    options_ = &options;
    wordsOf_ = wordsOf;
    truncated_ = false;
    takeable_ = game::kAllTiles & ~mine & ~game::protectedTiles(theirs);
    if (slots_.empty()) {
        slots_.assign(1 << 12, -1);
        slotKeys_.assign(slots_.size(), 0);
    } else {
        std::fill(slots_.begin(), slots_.end(), -1);
    }
    const std::vector<Spelling>& spellings = words_.spellings();
    for (const Spelling& spelling : spellings) {
        currentWords_.clear();
        for (const int word : spelling.words) {
            if (!refusals.refused(word)) {
                currentWords_.push_back(word);
                if (wordsOf == nullptr) {
                    break;  // the first is all a plain list keeps
                }
            }
        }
        if (!currentWords_.empty()) {
            addSpelling(spelling, currentWords_.front());
        }
    }
}

void MoveGenerator::addSpelling(const Spelling& spelling, int word) {
    ways_.clear();
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const TileMask copies = words_.tilesOf(letter);
        const TileMask pool = copies & takeable_;
        const int staying = game::tileCount(copies & ~takeable_);
        ways_.push_back({pool, std::max(0, count - staying), std::min<int>(count, game::tileCount(pool))});
    }
    emitted_ = 0;
    walk(0, 0, word);
}

// Every subset of each letter's changing copies with an allowed size, letter by letter.
void MoveGenerator::walk(std::size_t level, TileMask taken, int word) {
    if (level == ways_.size()) {
        if (++emitted_ > kMostWaysPerSpelling) {
            truncated_ = true;
            return;
        }
        emit(taken, word);
        return;
    }
    const LetterWays& ways = ways_[level];
    for (TileMask subset = ways.pool;; subset = (subset - 1) & ways.pool) {
        const int size = game::tileCount(subset);
        if (size >= ways.least && size <= ways.most) {
            walk(level + 1, taken | subset, word);
        }
        if (subset == 0) {
            break;
        }
    }
}

void MoveGenerator::emit(TileMask taken, int word) {
    std::vector<MoveOption>& options = *options_;
    if (2 * (options.size() + 1) > slots_.size()) {
        slots_.assign(2 * slots_.size(), -1);
        slotKeys_.assign(slots_.size(), 0);
        for (std::size_t i = 0; i < options.size(); ++i) {
            std::size_t at = slotOf(options[i].taken, slots_.size());
            while (slots_[at] >= 0) {
                at = (at + 1) & (slots_.size() - 1);
            }
            slots_[at] = static_cast<std::int32_t>(i);
            slotKeys_[at] = options[i].taken;
        }
    }
    std::size_t at = slotOf(taken, slots_.size());
    while (slots_[at] >= 0) {
        if (slotKeys_[at] == taken) {
            if (wordsOf_ != nullptr) {
                // One spelling gives each taken set once: these words are new to the move.
                std::vector<int>& words = (*wordsOf_)[static_cast<std::size_t>(slots_[at])];
                words.insert(words.end(), currentWords_.begin(), currentWords_.end());
            }
            return;
        }
        at = (at + 1) & (slots_.size() - 1);
    }
    slots_[at] = static_cast<std::int32_t>(options.size());
    slotKeys_[at] = taken;
    options.push_back({taken, word});
    if (wordsOf_ != nullptr) {
        wordsOf_->push_back(currentWords_);
    }
}

TileMask MoveGenerator::usedTiles(int word, TileMask taken, TileMask mine, TileMask theirs) const {
    const TileMask takeable = game::kAllTiles & ~mine & ~game::protectedTiles(theirs);
    const Spelling& spelling =
        words_.spellings()[static_cast<std::size_t>(words_.spellingOf(word))];
    TileMask used = taken;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const TileMask copies = words_.tilesOf(letter);
        const int fromTaken = game::tileCount(copies & taken);
        used |= lowestTiles(copies & ~takeable, count - fromTaken);
    }
    return used;
}

}  // namespace vellicor::engine
