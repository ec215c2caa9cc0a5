/*
 * Loads a dictionary, narrows it to the words a board's letters can spell, and turns a text
 * description into a player that picks a word and its tiles for a turn. A BoardLexicon comes from
 * MatchWords and reaches the players through Turn, along with the words already played. One player
 * takes the front of MoveSearch's ranking, the other runs search under a node or time budget.
 * makePlayer checks each setting before building a player, so a bad item yields null rather than a
 * half-configured one.
 */
#include "vellicor/engine/players.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <iostream>

#include "vellicor/game/move_search.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"

namespace vellicor::engine {

MatchWords::MatchWords(const std::filesystem::path& folder, std::span<const std::byte> image)
    : dictionary_(std::make_unique<Dictionary>()) {
    dictionary_->load(
        folder, [](const std::string& line) { std::cerr << line << "\n"; }, image);
    dictionary_->forEachWord([this](WordRecord& record) { texts_.push_back(record.word()); });
}

// Defined here, where Dictionary is a complete type, as deleting it through the unique_ptr
// requires.
MatchWords::~MatchWords() = default;

// The two lists run in parallel: texts[i] is the word of records[i].
BoardLexicon MatchWords::lexicon(const std::string& letters) {
    BoardLexicon lexicon;
    lexicon.letters = letters;
    lexicon.records = dictionary_->spelledBy(LetterPool(letters, ""));
    for (const WordRecord* record : lexicon.records) {
        lexicon.texts.push_back(record->word());
    }
    return lexicon;
}

// A word is refused when it equals a played word or begins one: after "cats", "cat" is refused,
// but after "cat", "cats" is not.
bool refused(std::string_view word, const std::vector<std::string>& played) {
    for (const std::string& p : played) {
        if (p.size() >= word.size() && std::string_view(p).substr(0, word.size()) == word) {
            return true;
        }
    }
    return false;
}

namespace {

// The moves list's first move: the two-ply order the helper shows.
class RankingPlayer final : public Player {
  public:
    Choice choose(const Turn& turn) override {
        // The ranking is made with the mover as Side::Player, so the other side's turn is seen
        // with the owners swapped.
        const Position seen = turn.side == Side::Player ? turn.position : turn.position.swapped();
        std::vector<const WordRecord*> candidates;
        for (const WordRecord* record : turn.lexicon->records) {
            if (!refused(record->word(), turn.played)) {
                candidates.push_back(record);
            }
        }
        const game::MoveSearch moves(turn.lexicon->letters, seen);
        const std::vector<game::Move> ranked = moves.findMoves(candidates, candidates);
        if (ranked.empty()) {
            return {};
        }
        return {false, ranked.front().play.word->word(), ranked.front().play.used};
    }
};

class EnginePlayer final : public Player {
  public:
    explicit EnginePlayer(const EngineSettings& settings) : settings_(settings) {}

    Choice choose(const Turn& turn) override {
        const auto start = std::chrono::steady_clock::now();
        // Built after the clock starts, so that its cost can be taken off the budget below.
        const BoardWords words(turn.lexicon->letters, turn.lexicon->texts, turn.played);
        // The move's time includes gathering the board's words.
        EngineSettings settings = settings_;
        // Zero seconds means no time budget, as nodes= sets it, and there is nothing to deduct
        // from.
        if (settings.seconds > 0) {
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // At least a hundredth of the budget is left: of 2 seconds, 0.5 spent leaves 1.5,
            // while 3 spent leaves 0.02 rather than a negative time.
            settings.seconds = std::max(0.01 * settings_.seconds, settings.seconds - spent);
        }
        // Unlike the ranking, the search gets the position unswapped, with the side to move beside
        // it.
        const EngineResult result = search(words, turn.position, turn.side, turn.passes, settings);
        if (!result.move) {
            return {};
        }
        return {false, result.move->word, result.move->used};
    }

  private:
    // Stays as configured: choose deducts time from a copy, so one turn's cost doesn't shorten the
    // next.
    EngineSettings settings_;
};

// The whole text must be the number, so "12x" fails. The finite check is needed because from_chars
// also reads "inf" and "nan".
bool parseNumber(std::string_view text, double& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

// The bounds of a description's numbers: past them a number would not fit its setting (an int,
// a count of nodes), a thread would not start, or a position's weighted value (25 tiles of each
// kind at most, and the tempo) could reach the values of won ends (kDecided).
constexpr double kMostNodes = 1e18;
// With three weights at this bound, 25 tiles each and the tempo, a value reaches 3 * 25 * 4000 +
// 4000 = 304000, below kDecided's 500000.
constexpr double kLargestWeight = 4000;
constexpr double kMostThreads = 256;  // as the engine protocol's go takes
constexpr double kLargestConstant = 1'000'000;

// The number text gives, between least and most.
bool parseNumber(std::string_view text, double least, double most, double& out) {
    // A number out of bounds has already been written to out, so out counts only when this returns
    // true.
    return parseNumber(text, out) && out >= least && out <= most;
}

bool parseWeight(std::string_view text, double& out) {
    return parseNumber(text, -kLargestWeight, kLargestWeight, out);
}

}  // namespace

// "engine:" or "mcts:" with nothing after it keeps the default settings; an unknown prefix gives
// null.
std::unique_ptr<Player> makePlayer(std::string_view description) {
    if (description == "ranking") {
        return std::make_unique<RankingPlayer>();
    }
    constexpr std::string_view kEngine = "engine:";
    constexpr std::string_view kTree = "mcts:";
    EngineSettings settings;
    std::string_view rest;
    if (description.substr(0, kEngine.size()) == kEngine) {
        rest = description.substr(kEngine.size());
    } else if (description.substr(0, kTree.size()) == kTree) {
        rest = description.substr(kTree.size());
        settings.method = Method::TreeSearch;
    } else {
        return nullptr;
    }
    const bool tree = settings.method == Method::TreeSearch;
    while (!rest.empty()) {
        // Without a comma, find gives npos and substr takes all that remains. An empty item
        // between two commas matches no setting and gives null.
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        double value = 0;
        if (part.substr(0, 6) == "nodes=" && parseNumber(part.substr(6), 1, kMostNodes, value)) {
            // The casts drop fractions, so "nodes=2.7" gives 2; the lower bound of 1 keeps the
            // result from becoming 0.
            settings.nodes = static_cast<std::uint64_t>(value);
            // Items apply in order: "2s,nodes=1000" ends without a time budget, while
            // "nodes=1000,2s" keeps both limits.
            settings.seconds = 0;
        } else if (part.substr(0, 10) == "protected=" && parseWeight(part.substr(10), value)) {
            settings.weights.protectedTiles = static_cast<int>(value);
        } else if (part.substr(0, 8) == "breadth=" &&
                   parseNumber(part.substr(8), 1, kLargestConstant, value)) {
            settings.breadth = static_cast<int>(value);
        } else if (part.substr(0, 6) == "tiles=" && parseWeight(part.substr(6), value)) {
            settings.weights.tiles = static_cast<int>(value);
        } else if (part.substr(0, 6) == "tempo=" && parseWeight(part.substr(6), value)) {
            settings.weights.toMove = static_cast<int>(value);
        } else if (part.substr(0, 7) == "nearly=" && parseWeight(part.substr(7), value)) {
            // A nonzero weight makes staticValue count nearly protected tiles as well; 0.5
            // truncates to 0 and leaves that term out.
            settings.weights.nearlyProtected = static_cast<int>(value);
        } else if (tree && part.substr(0, 12) == "exploration=" &&
                   parseNumber(part.substr(12), 1, kLargestConstant, value)) {
            // The tree's settings are accepted after "mcts:" alone; after "engine:" they fall
            // through to the null return, as threads= does the other way round.
            settings.tree.exploration = static_cast<int>(value);
        } else if (tree && part.substr(0, 6) == "scale=" &&
                   parseNumber(part.substr(6), 1, kLargestConstant, value)) {
            settings.tree.scale = static_cast<int>(value);
        } else if (tree && part.substr(0, 12) == "temperature=" &&
                   parseNumber(part.substr(12), 1, kLargestConstant, value)) {
            settings.tree.temperature = static_cast<int>(value);
        } else if (!tree && part.substr(0, 8) == "threads=" &&
                   parseNumber(part.substr(8), 1, kMostThreads, value)) {
            settings.threads = static_cast<int>(value);
        } else if (!part.empty() && part.back() == 's' &&
                   parseNumber(part.substr(0, part.size() - 1), value) && value > 0) {
            // A time is known by its trailing s, as in "1.5s", and must be above zero, since zero
            // stands for no time budget.
            settings.seconds = value;
        } else {
            return nullptr;
        }
    }
    return std::make_unique<EnginePlayer>(settings);
}

}  // namespace vellicor::engine
