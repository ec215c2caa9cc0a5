// A game's memory on the full word list: what reading a move from a new board costs (the words the
// board can spell, then the ones that fit the change, or the whole turn), and the search with a
// game's played words left out beside the same search with none.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vellicor/board_state.h"
#include "vellicor/game/inference.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/task_queue_host.h"
#include "vellicor/words/word_lists.h"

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
    record.setLastPosition(parseRoleCodes(kBefore));
    const Position after = *parseRoleCodes(kAfter);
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
    record.setLastPosition(parseRoleCodes(kBefore));
    if (bench.range(0) == 1)
        record.setToMove(Side::Player);
    const Position after = *parseRoleCodes(kAfter);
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

// A played word of arg letters: playing it and testing a row against it. The refused words keep
// the played words only, so the cost grows with the length, not with its square.
void BM_PlayLongWord(benchmark::State& bench) {
    const std::string word(static_cast<std::size_t>(bench.range(0)), 'a');
    for (auto _ : bench) {
        game::GameRecord record(kLetters);
        record.play({word, Side::Player, game::Source::Typed});
        benchmark::DoNotOptimize(record.refuses("aaaa"));
    }
}
BENCHMARK(BM_PlayLongWord)->Arg(25)->Arg(40'000)->Arg(900'000)->Unit(benchmark::kMillisecond);

// One board's search over the most words that all lists together may hold, all of two letters
// (the costliest list within the bounds: every one of them is tested against every board).
void BM_SearchAtTheWordBound(benchmark::State& bench) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vellicor-bench-word-bound";
    std::filesystem::create_directories(folder);
    {
        std::ofstream list(folder / "two.txt");
        for (std::size_t i = 0; i < kAllWordListsWordLimit; ++i)
            list << static_cast<char>('a' + i % 26) << static_cast<char>('a' + i / 26 % 26) << '\n';
    }
    TaskQueueHost host;
    BoardState state{host};
    state.loadWords(folder);
    host.runQueued();
    std::filesystem::remove_all(folder);
    std::vector<std::string> letters;
    for (const char c : kLetters)
        letters.emplace_back(1, c);
    std::vector<int> values(25, 1);
    state.setValueClasses(&values);
    state.setCharacters(&letters);
    host.runQueued();
    for (auto _ : bench) {
        state.start();
        benchmark::DoNotOptimize(state.rowCount());
    }
    bench.counters["words"] = static_cast<double>(state.wordCount());
    bench.counters["rows"] = state.rowCount();
}
BENCHMARK(BM_SearchAtTheWordBound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
