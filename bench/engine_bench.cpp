// The engine: distinct moves generated per second on opening and middle-game boards, and a search
// of a fixed node budget on each.
#include <benchmark/benchmark.h>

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
        // The nodes each search reports are summed, not the budget asked for, so the rate follows
        // the work done.
        nodes += result.nodes;
        benchmark::DoNotOptimize(result.evaluation);
    }
    // The sum already covers every iteration, so plain kIsRate only divides by the time: 1,000,000
    // nodes in 2 s give 500,000.
    state.counters["nodes/s"] =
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

}  // namespace

BENCHMARK_MAIN();
