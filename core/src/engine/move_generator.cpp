#include "vellicor/engine/move_generator.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <tuple>

namespace vellicor::engine {

namespace {

// More ways than this of playing one spelling are more than a search weighs; the rest are left
// out (and the list marked truncated).
constexpr std::size_t kMostWaysPerSpelling = 1 << 14;
// Boards with more ways than this in all are played by their most valuable words' best ways.
// Proofs, which need every way, weigh more.
constexpr std::uint64_t kMostWays = 40000;
constexpr std::uint64_t kMostEveryWays = 1 << 16;

constexpr auto kChoose = [] {
    std::array<std::array<std::uint64_t, kTiles + 1>, kTiles + 1> choose{};
    for (std::size_t n = 0; n <= kTiles; ++n) {
        choose[n][0] = 1;
        for (std::size_t k = 1; k <= n; ++k) {
            choose[n][k] = choose[n - 1][k - 1] + (k < n ? choose[n - 1][k] : 0);
        }
    }
    return choose;
}();

std::size_t slotOf(TileMask key, std::size_t size) {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> 40) & (size - 1);
}

}  // namespace

MoveGenerator::MoveGenerator(const BoardWords& words) : words_(words) {}

void MoveGenerator::generate(TileMask mine, TileMask theirs, const Refusals& refusals,
                             std::vector<MoveOption>& options,
                             std::vector<std::vector<int>>* wordsOf, Ways ways) {
    options.clear();
    if (wordsOf != nullptr) {
        wordsOf->clear();
    }
    options_ = &options;
    wordsOf_ = wordsOf;
    truncated_ = false;
    takeable_ = kAllTiles & ~mine & ~protectedTiles(theirs);
    if (slots_.empty()) {
        slots_.assign(1 << 12, -1);
        slotKeys_.assign(slots_.size(), 0);
    } else {
        std::fill(slots_.begin(), slots_.end(), -1);
    }
    const TileMask worthTwo = theirs & takeable_;
    const TileMask worthOne = kAllTiles & ~mine & ~theirs;
    int unclaimedLetters = 0;
    for (int letter = 0; letter < kLetters; ++letter) {
        const TileMask copies = words_.tilesOf(letter);
        unclaimedLetters += (copies & worthOne) != 0 ? 1 : 0;
        letters_[static_cast<std::size_t>(letter)] = {
            copies & takeable_, tileCount(copies & takeable_), tileCount(copies & ~takeable_),
            tileCount(copies & worthTwo), tileCount(copies & worthOne)};
    }
    candidates_.clear();
    candidateWords_.resize(std::max(candidateWords_.size(), words_.spellings().size()));
    // The ways of playing every word, counted as the rules allow and, for the search, as the
    // most taking ones: a narrow board is searched with every way, a wider one with the taking
    // ones, the widest with the most valuable words only.
    std::uint64_t everyWay = 0;
    std::uint64_t takingWay = 0;
    const std::uint64_t mostEvery = ways == Ways::Every ? kMostEveryWays : kMostWays;
    const auto wide = [&] {
        return everyWay > mostEvery && (ways == Ways::Every || takingWay > kMostWays);
    };
    const int unclaimedCount = tileCount(worthOne);
    // The widest_ best scores so far, the least on top: once the board is known to be open, a
    // word too short to reach them or to end the game is not wanted, nor any after it.
    std::priority_queue<int, std::vector<int>, std::greater<>> best;
    for (const Spelling& spelling : words_.spellings()) {
        if (wide() && best.size() >= widest_ && 2 * spelling.length < best.top() &&
            spelling.length < unclaimedCount) {
            break;
        }
        std::vector<int>& unrefused = candidateWords_[candidates_.size()];
        unrefused.clear();
        for (const int word : spelling.words) {
            if (!refusals.refused(word)) {
                unrefused.push_back(word);
                if (wordsOf == nullptr) {
                    break;  // the first is all a plain list keeps
                }
            }
        }
        if (unrefused.empty()) {
            continue;
        }
        int score = 0;
        int covered = 0;  // letters whose every unclaimed copy the word can take
        for (std::size_t i = 0; i < spelling.size; ++i) {
            const auto [letter, count] = spelling.letters[i];
            const Letter& known = letters_[letter];
            const int two = std::min<int>(count, known.worthTwo);
            score += 2 * two + std::min<int>(count - two, known.worthOne);
            covered += known.worthOne > 0 && count >= known.worthOne ? 1 : 0;
        }
        candidates_.push_back({&spelling, unrefused.front(), score, covered == unclaimedLetters});
        if (everyWay <= mostEvery) {  // past it, only the words' worth matters
            mode_ = Ways::Every;
            everyWay += waysOf(spelling);
        }
        if (ways == Ways::Taking && takingWay <= kMostWays) {
            mode_ = Ways::Taking;
            takingWay += waysOf(spelling);
        }
        best.push(score);
        if (best.size() > widest_) {
            best.pop();
        }
    }
    if (wide()) {
        addBestWays(mine, theirs);
        return;
    }
    mode_ = everyWay <= mostEvery ? Ways::Every : Ways::Taking;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        currentWords_ = candidateWords_[i];
        addSpelling(*candidates_[i].spelling, candidates_[i].word);
    }
}

// The ways of taking a spelling's tiles: per letter, the subsets of its changing copies of an
// allowed size.
std::uint64_t MoveGenerator::waysOf(const Spelling& spelling) const {
    const auto subsets = [](TileMask pool, int least, int most) {
        std::uint64_t total = 0;
        const auto n = static_cast<std::size_t>(tileCount(pool));
        if (least == most && (least == 0 || least == static_cast<int>(n))) {
            return std::uint64_t{1};
        }
        for (int k = least; k <= most; ++k) {
            total += kChoose[n][static_cast<std::size_t>(k)];
        }
        return total;
    };
    std::uint64_t ways = 1;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const LetterWays letter =
            waysOfLetter(spelling.letters[i].letter, spelling.letters[i].count);
        ways *= subsets(letter.first, letter.leastFirst, letter.mostFirst);
        ways *= subsets(letter.second, letter.leastSecond, letter.mostSecond);
        ways = std::min(ways, kMostEveryWays + 1);
    }
    return ways;
}

MoveGenerator::LetterWays MoveGenerator::waysOfLetter(int letter, int count) const {
    const Letter& known = letters_[static_cast<std::size_t>(letter)];
    const int most = std::min(count, known.takeable);
    const int least = mode_ == Ways::Every ? std::max(0, count - known.staying) : most;
    return {known.pool, least, most, 0, 0, 0};
}

// The most valuable words, each by the game's best choice of its tiles.
void MoveGenerator::addBestWays(TileMask mine, TileMask theirs) {
    truncated_ = true;
    std::vector<std::size_t> order(candidates_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The words that can end the game first, whatever they are worth: the end decides.
    const auto ahead = [this](std::size_t a, std::size_t b) {
        const Candidate& x = candidates_[a];
        const Candidate& y = candidates_[b];
        return std::tuple(x.canEnd, x.score, b) > std::tuple(y.canEnd, y.score, a);
    };
    const std::size_t enders = static_cast<std::size_t>(std::count_if(
        candidates_.begin(), candidates_.end(), [](const Candidate& c) { return c.canEnd; }));
    const std::size_t kept = std::min(order.size(), widest_ + enders);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      ahead);
    if (!bestChoice_) {
        bestChoice_ = std::make_unique<game::MoveSearch>(words_.letters(), Position{});
        records_.resize(words_.spellings().size());
    }
    const Position position{mine, theirs};
    for (std::size_t n = 0; n < kept; ++n) {
        const Candidate& candidate = candidates_[order[n]];
        const auto spelling =
            static_cast<std::size_t>(candidate.spelling - words_.spellings().data());
        if (!records_[spelling]) {
            records_[spelling].emplace(words_.text(candidate.spelling->words.front()));
        }
        const auto play = bestChoice_->bestPlay(*records_[spelling], Side::Player, position);
        if (play) {
            currentWords_ = candidateWords_[order[n]];
            emit(play->after.player & ~mine, candidate.word);
        }
    }
}

void MoveGenerator::addSpelling(const Spelling& spelling, int word) {
    ways_.clear();
    for (std::size_t i = 0; i < spelling.size; ++i) {
        ways_.push_back(waysOfLetter(spelling.letters[i].letter, spelling.letters[i].count));
    }
    emitted_ = 0;
    walk(0, 0, word);
}

// Calls f on every subset of pool with least to most tiles.
template <typename F>
void MoveGenerator::forSubsets(TileMask pool, int least, int most, const F& f) {
    for (TileMask subset = pool;; subset = (subset - 1) & pool) {
        const int size = tileCount(subset);
        if (size >= least && size <= most) {
            f(subset);
        }
        if (subset == 0) {
            break;
        }
    }
}

// Every allowed way, letter by letter.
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
    forSubsets(ways.first, ways.leastFirst, ways.mostFirst, [&](TileMask first) {
        forSubsets(ways.second, ways.leastSecond, ways.mostSecond,
                   [&](TileMask second) { walk(level + 1, taken | first | second, word); });
    });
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
    const TileMask takeable = kAllTiles & ~mine & ~protectedTiles(theirs);
    const Spelling& spelling =
        words_.spellings()[static_cast<std::size_t>(words_.spellingOf(word))];
    TileMask used = taken;
    for (std::size_t i = 0; i < spelling.size; ++i) {
        const auto [letter, count] = spelling.letters[i];
        const TileMask copies = words_.tilesOf(letter);
        const int fromTaken = tileCount(copies & taken);
        used |= lowestTiles(copies & ~takeable, count - fromTaken);
    }
    return used;
}

}  // namespace vellicor::engine
