// A game's memory on the full word list: what reading a move from a new board costs (the words the
// board can spell, then the ones that fit the change, or the whole turn), and the search with a
// game's played words left out beside the same search with none.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vellicor/board_state.h"
#include "vellicor/game/inference.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/task_queue_host.h"

namespace {

using namespace vellicor;

// The letters and owners of a real game one move apart (the opponent played a five-letter word).
const std::string kLetters = "KTVHROBDRBDLCYTPLEWAFZYMB";
const char* kBefore = "gbbrRbrrbrbrbBbgbbBBgggbB";
const char* kAfter = "gbrRRrrrrRbrbbrgbrbbgggbB";

struct Loaded {
    TaskQueueHost host;
    BoardState state{host};
    Loaded() {
        state.loadWords(VELLICOR_RESOURCES_DIR);
        host.runQueued();
        std::vector<std::string> letters;
        for (const char c : kLetters)
            letters.emplace_back(1, c);
        std::vector<int> values(25, 1);
        state.setValueClasses(&values);
        state.setCharacters(&letters);
        host.runQueued();
    }
};

Loaded& loaded() {
    static Loaded instance;  // the load is not what these benchmarks measure
    return instance;
}

void BM_SpellableWords(benchmark::State& bench) {
    Loaded& l = loaded();
    std::size_t count = 0;
    for (auto _ : bench) {
        count = game::spellableWords(l.state, kLetters).size();
        benchmark::DoNotOptimize(count);
    }
    bench.counters["words"] = static_cast<double>(count);
}
BENCHMARK(BM_SpellableWords)->Unit(benchmark::kMillisecond);

void BM_InferMove(benchmark::State& bench) {
    const std::vector<std::string> candidates = game::spellableWords(loaded().state, kLetters);
    game::GameRecord record(kLetters);
    record.setLastPosition(game::parseRoleCodes(kBefore));
    const game::Position after = *game::parseRoleCodes(kAfter);
    std::size_t fits = 0;
    for (auto _ : bench) {
        fits = game::inferMove(record, after, candidates).words.size();
        benchmark::DoNotOptimize(fits);
    }
    bench.counters["fits"] = static_cast<double>(fits);
}
BENCHMARK(BM_InferMove)->Unit(benchmark::kMillisecond);

// A turn between the same two boards. Arg 0: the turn unknown, so the opponent's one move explains
// it; arg 1: the player was to move, so every player's word that the opponent's reply could have
// undone is searched with its replies (the costly case of a turn).
void BM_InferTurn(benchmark::State& bench) {
    const std::vector<std::string> candidates = game::spellableWords(loaded().state, kLetters);
    game::GameRecord record(kLetters);
    record.setLastPosition(game::parseRoleCodes(kBefore));
    if (bench.range(0) == 1)
        record.setToMove(game::Side::Player);
    const game::Position after = *game::parseRoleCodes(kAfter);
    std::size_t explanations = 0;
    for (auto _ : bench) {
        explanations = game::inferTurn(record, after, candidates).explanations.size();
        benchmark::DoNotOptimize(explanations);
    }
    bench.counters["explanations"] = static_cast<double>(explanations);
    bench.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_InferTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search with played words left out (arg: how many, each with its prefixes), against none.
void BM_SearchWithPlayedWords(benchmark::State& bench) {
    Loaded& l = loaded();
    const std::vector<std::string> words = game::spellableWords(l.state, kLetters);
    game::RefusedWords refused;
    for (std::int64_t i = 0; i < bench.range(0) && i < static_cast<std::int64_t>(words.size());
         ++i) {
        refused.add(words[static_cast<std::size_t>(i) * 7 % words.size()]);
    }
    l.state.setRefusedWords(refused);
    for (auto _ : bench) {
        l.state.start();
        benchmark::DoNotOptimize(l.state.rowCount());
    }
    bench.counters["rows"] = l.state.rowCount();
    l.state.setRefusedWords({});
}
BENCHMARK(BM_SearchWithPlayedWords)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
