// The engine: distinct moves generated per second on opening and middle-game boards, a search of
// a fixed node budget on each (positions valued per second), and the time to a proven win at the
// end of games.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"
#include "vellicor/engine/move_generator.h"

namespace {

using namespace vellicor;

// The list is read from disk on the first call and kept in a function-local static, so later
// benchmarks share it and get a reference that stays valid until the program exits.
const std::vector<std::string>& wordList() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        std::ifstream in(std::string(VELLICOR_RESOURCES_DIR) + "/en.txt");
        for (std::string line; std::getline(in, line);) {
            // getline removes the '\n' but leaves the '\r' of a CRLF line, which would otherwise
            // count as a letter. The empty test comes first because back() on an empty string is
            // undefined.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            list.push_back(line);
        }
        return list;
    }();
    return words;
}

// A real board (a tall phone's screenshot) and its owners as read.
constexpr const char* kLetters = "bnetsskpcnsmtphsnjtvfvpaa";
// The parsed result is dereferenced unchecked during static initialisation, before main, so an
// edited code string must still parse.
const Position kMiddle = *parseRoleCodes("rbbrRbbrbrBbggrbggrgrggbb");
constexpr const char* kOpening = "cdlaitlanobnseiefslefrlgh";

// The board's words, the generator and the refusals are built before the loop, so only generate()
// is timed. The options vector is reused between passes, which spares most of its allocations.
void generate(benchmark::State& state, const char* letters, const Position& position) {
    const engine::BoardWords words(letters, wordList());
    engine::MoveGenerator generator(words);
    const engine::Refusals refusals(words);
    std::vector<engine::MoveOption> options;
    for (auto _ : state) {
        generator.generate(position.player, position.opponent, refusals, options);
        benchmark::DoNotOptimize(options.data());
    }
    state.counters["moves"] = static_cast<double>(options.size());
    // This flag multiplies the value by the iteration count before dividing by the time: 500 moves
    // over 1000 iterations in 0.5 s give 1,000,000 per second.
    state.counters["positions/s"] = benchmark::Counter(
        static_cast<double>(options.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GenerateOpening(benchmark::State& state) {
    generate(state, kOpening, {});
}
BENCHMARK(BM_GenerateOpening)->Unit(benchmark::kMicrosecond);

void BM_GenerateMiddle(benchmark::State& state) {
    generate(state, kLetters, kMiddle);
}
BENCHMARK(BM_GenerateMiddle)->Unit(benchmark::kMicrosecond);

// A search of a fixed number of nodes on one thread, opening and middle game.
void searchNodes(benchmark::State& state, const char* letters, const Position& position) {
    const engine::BoardWords words(letters, wordList());
    engine::EngineSettings settings;
    settings.seconds = 0;
    settings.nodes = static_cast<std::uint64_t>(state.range(0));
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const engine::EngineResult result =
            engine::search(words, position, Side::Player, 0, settings);
        nodes += result.nodes;
        benchmark::DoNotOptimize(result.evaluation);
    }
    // A node is a position valued: each move weighed, each end checked.
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_SearchOpening(benchmark::State& state) {
    searchNodes(state, kOpening, {});
}
// The Arg value reaches searchNodes as state.range(0), the node budget.
BENCHMARK(BM_SearchOpening)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_SearchMiddle(benchmark::State& state) {
    searchNodes(state, kLetters, kMiddle);
}
BENCHMARK(BM_SearchMiddle)->Arg(100000)->Unit(benchmark::kMillisecond);

// The end of games: boards with one to four unclaimed tiles over a small dictionary whose prefix
// chains decide games, drawn as the engine's proof tests draw them. Of those the engine proves
// won, the time to the proof, one position after another.
const std::vector<std::string> kEndWords = {
    "at",   "ate",  "eat",  "eats",  "tea",  "teas",  "sea",   "seat",  "east",  "tar",
    "tars", "rat",  "rats", "art",   "arts", "star",  "stare", "ear",   "ears",  "era",
    "eras", "ten",  "tens", "net",   "nets", "nest",  "sent",  "rent",  "rents", "tern",
    "one",  "ones", "note", "notes", "tone", "tones", "stone", "onset", "son",   "sons",
};

struct EndGame {
    std::string letters;
    Position position;  // the player to move
    int passes = 0;
    std::vector<std::string> played;
};

EndGame drawEndGame(std::mt19937& random, int fewestUnclaimed = 1, int mostUnclaimed = 4) {
    constexpr const char* kEndLetters = "aaeeettsrrnnoo";
    constexpr std::size_t kLettered = 11;
    EndGame g;
    std::vector<int> tiles(kTiles);
    for (int i = 0; i < kTiles; ++i) {
        tiles[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(tiles.begin(), tiles.end(), random);
    g.letters.assign(kTiles, 'z');
    const std::size_t length = std::char_traits<char>::length(kEndLetters);
    for (std::size_t i = 0; i < kLettered; ++i) {
        g.letters[static_cast<std::size_t>(tiles[i])] = kEndLetters[random() % length];
    }
    const auto unclaimed = static_cast<std::size_t>(
        std::uniform_int_distribution<int>(fewestUnclaimed, mostUnclaimed)(random));
    for (std::size_t i = unclaimed; i < tiles.size(); ++i) {
        (random() % 2 == 0 ? g.position.player : g.position.opponent) |= tileBit(tiles[i]);
    }
    const int played = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < played; ++i) {
        g.played.push_back(kEndWords[random() % kEndWords.size()]);
    }
    return g;
}

void BM_TimeToProvenWin(benchmark::State& state) {
    std::mt19937 random(21);
    engine::EngineSettings settings;  // the engine's own budget: a second a move
    std::vector<std::pair<EndGame, engine::BoardWords>> won;
    while (won.size() < 200) {
        EndGame g = drawEndGame(random);
        engine::BoardWords words(g.letters, kEndWords, g.played);
        if (engine::search(words, g.position, Side::Player, g.passes, settings).verdict ==
            engine::Verdict::Win) {
            won.emplace_back(std::move(g), std::move(words));
        }
    }
    std::size_t next = 0;
    double longest = 0;
    for (auto _ : state) {
        const auto& [g, words] = won[next++ % won.size()];
        const engine::EngineResult result =
            engine::search(words, g.position, Side::Player, g.passes, settings);
        longest = std::max(longest, result.seconds);
        benchmark::DoNotOptimize(result.evaluation);
    }
    state.counters["positions"] = static_cast<double>(won.size());
    state.counters["longest_ms"] = 1000 * longest;
}
BENCHMARK(BM_TimeToProvenWin)->Unit(benchmark::kMicrosecond);

// The real board's letters with the bundled list: owners drawn at random around unclaimed tiles
// (all but the unclaimed ones), up to three of the board's words already played.
EndGame drawRealEndGame(std::mt19937& random, int unclaimed, const engine::BoardWords& all) {
    EndGame g;
    g.letters = kLetters;
    std::vector<int> tiles(kTiles);
    for (int i = 0; i < kTiles; ++i) {
        tiles[static_cast<std::size_t>(i)] = i;
    }
    std::shuffle(tiles.begin(), tiles.end(), random);
    for (std::size_t i = static_cast<std::size_t>(unclaimed); i < tiles.size(); ++i) {
        (random() % 2 == 0 ? g.position.player : g.position.opponent) |= tileBit(tiles[i]);
    }
    const int played = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < played; ++i) {
        g.played.push_back(
            all.text(static_cast<int>(random() % static_cast<unsigned>(all.size()))));
    }
    return g;
}

// The time to the exact verdict (won, drawn or lost) of generated positions with a given number
// of unclaimed tiles (the first argument), one after another, each with the engine's budget of
// ten seconds: the share solved within one second and within the budget, and the median time of
// those solved. The second argument: 0 the small dictionary's boards, 1 the real board with the
// bundled list.
void BM_TimeToExactVerdict(benchmark::State& state) {
    const int unclaimed = static_cast<int>(state.range(0));
    const bool real = state.range(1) != 0;
    engine::EngineSettings settings;
    settings.seconds = 10;
    std::mt19937 random(static_cast<unsigned>(97 + unclaimed));
    const engine::BoardWords all(kLetters, wordList());
    std::vector<double> solved;
    int positions = 0;
    for (auto _ : state) {
        const EndGame g = real ? drawRealEndGame(random, unclaimed, all)
                               : drawEndGame(random, unclaimed, unclaimed);
        const engine::BoardWords words(g.letters, real ? wordList() : kEndWords, g.played);
        const engine::EngineResult result =
            engine::search(words, g.position, Side::Player, g.passes, settings);
        ++positions;
        if (result.verdict != engine::Verdict::None) {
            solved.push_back(result.seconds);
        }
    }
    std::sort(solved.begin(), solved.end());
    const auto share = [positions](std::size_t n) {
        return static_cast<double>(n) / std::max(1, positions);
    };
    state.counters["positions"] = positions;
    state.counters["solved_1s"] = share(static_cast<std::size_t>(
        std::upper_bound(solved.begin(), solved.end(), 1.0) - solved.begin()));
    state.counters["solved_10s"] = share(solved.size());
    state.counters["median_ms"] = solved.empty() ? -1 : 1000 * solved[solved.size() / 2];
}
BENCHMARK(BM_TimeToExactVerdict)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 8, 1), {0, 1}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// A real middle-game board that lists every way of every word slowly, with 4 unclaimed tiles,
// and the same board with more of its tiles made unclaimed (the first argument: how many in
// all), the player to move. The engine's budget in seconds is the second argument. Counters:
// solved (0 or 1), the time of the verdict, and its plies (-1 with none).
void BM_MiddleBoardExactVerdict(benchmark::State& state) {
    const int unclaimed = static_cast<int>(state.range(0));
    Position position = *parseRoleCodes("rbbrRbbrbrBbbgrbrgrgrbgbb");
    // Claimed tiles made unclaimed, in an order fixed here so that every run weighs the same
    // positions.
    constexpr int kFreed[] = {12, 3, 20, 8, 0, 24, 15};
    for (const int tile : kFreed) {
        if (tileCount(kAllTiles & ~(position.player | position.opponent)) >= unclaimed) {
            break;
        }
        position.player &= ~tileBit(tile);
        position.opponent &= ~tileBit(tile);
    }
    engine::EngineSettings settings;
    settings.seconds = static_cast<double>(state.range(1));
    const engine::BoardWords words(kLetters, wordList());
    engine::EngineResult result;
    for (auto _ : state) {
        result = engine::search(words, position, Side::Player, 0, settings);
    }
    state.counters["solved"] = result.verdict != engine::Verdict::None ? 1 : 0;
    state.counters["verdict_ms"] = 1000 * result.seconds;
    state.counters["plies"] = result.verdict != engine::Verdict::None ? result.plies : -1;
}
BENCHMARK(BM_MiddleBoardExactVerdict)
    ->ArgsProduct({{4, 5, 6, 7}, {10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
