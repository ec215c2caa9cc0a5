// A game's memory on the full word list: what reading a move from a new board costs (the words the
// board can spell, then the ones that fit the change, or the whole turn), and the search with a
// game's played words left out beside the same search with none.

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vellicor/game/inference.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/word_lists.h"

namespace {

using namespace vellicor;

// The letters and owners of a real game one move apart (the opponent played a five-letter word).
const std::string kLetters = "KTVHROBDRBDLCYTPLEWAFZYMB";
const char* kBefore = "gbbrRbrrbrbrbBbgbbBBgggbB";
const char* kAfter = "gbrRRrrrrRbrbbrgbrbbgggbB";

struct Loaded {
    Dictionary dictionary;
    Loaded() { dictionary.load(VELLICOR_RESOURCES_DIR, {}); }
};

// The board of kLetters, every tile worth 1.
reading::Board unclaimedBoard() {
    std::array<int, kTiles> classes{};
    classes.fill(1);
    return typedBoard(kLetters, classes);
}

// The session searches its board again: a correction that puts back the letter read.
void searchAgain(Session& session) {
    session.correctLetter(0, session.letter(0));
}

Loaded& loaded() {
    static Loaded instance;  // the load is not what these benchmarks measure
    return instance;
}

// The game of kLetters with kBefore its last board: the board before the turn inferred.
game::GameRecord gameAtTheBoardBefore() {
    game::GameRecord record(kLetters);
    record.setLastPosition(parseRoleCodes(kBefore));
    return record;
}

void BM_SpellableWords(benchmark::State& bench) {
    Loaded& l = loaded();
    std::size_t count = 0;
    for (auto _ : bench) {
        count = game::spellableWords(l.dictionary, kLetters).size();
        benchmark::DoNotOptimize(count);
    }
    bench.counters["words"] = static_cast<double>(count);
}
BENCHMARK(BM_SpellableWords)->Unit(benchmark::kMillisecond);

void BM_InferMove(benchmark::State& bench) {
    const std::vector<std::string> candidates = game::spellableWords(loaded().dictionary, kLetters);
    game::GameRecord record = gameAtTheBoardBefore();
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
    const std::vector<std::string> candidates = game::spellableWords(loaded().dictionary, kLetters);
    game::GameRecord record = gameAtTheBoardBefore();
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

// A turn with arg words typed since the last board that it contradicts (from a script, say):
// each way of keeping all of them but one is tried, so the cost must grow with the count, not
// with its square (25,000 typed words took 220 s when every try copied them and the candidates).
void BM_InferTurnWithTypedWords(benchmark::State& bench) {
    const std::vector<std::string> candidates = game::spellableWords(loaded().dictionary, kLetters);
    game::GameRecord record = gameAtTheBoardBefore();
    for (std::int64_t i = 0; i < bench.range(0); ++i) {
        std::string word = "zzz";  // no board of kLetters spells it
        for (std::int64_t n = i; n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        record.play({word, Side::Player, game::Source::Typed});
    }
    const Position after = *parseRoleCodes(kAfter);
    std::size_t contradicted = 0;
    for (auto _ : bench) {
        contradicted = game::inferTurn(record, after, candidates).contradicted.size();
        benchmark::DoNotOptimize(contradicted);
    }
    bench.counters["contradicted"] = static_cast<double>(contradicted);
}
BENCHMARK(BM_InferTurnWithTypedWords)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(25'000)
    ->Unit(benchmark::kMillisecond);

// The search with played words left out (arg: how many, each with its prefixes), against none.
void BM_SearchWithPlayedWords(benchmark::State& bench) {
    Loaded& l = loaded();
    const std::vector<std::string> words = game::spellableWords(l.dictionary, kLetters);
    SessionSettings settings;
    for (std::int64_t i = 0; i < bench.range(0) && i < static_cast<std::int64_t>(words.size());
         ++i) {
        settings.typedWords.push_back(words[static_cast<std::size_t>(i) * 7 % words.size()]);
    }
    Session session({}, settings);
    session.loadDictionary(VELLICOR_RESOURCES_DIR);
    session.showBoard(unclaimedBoard());
    for (auto _ : bench) {
        searchAgain(session);
        benchmark::DoNotOptimize(session.rowCount());
    }
    bench.counters["rows"] = static_cast<double>(session.rowCount());
}
BENCHMARK(BM_SearchWithPlayedWords)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

// A played word of arg letters: playing it and testing a row against it. The refused words keep
// the played words only, so the cost grows with the length, not with its square (and a word longer
// than the board refuses nothing at all).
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
    Session session;
    session.loadDictionary(folder);
    std::filesystem::remove_all(folder);
    session.showBoard(unclaimedBoard());
    for (auto _ : bench) {
        searchAgain(session);
        benchmark::DoNotOptimize(session.rowCount());
    }
    bench.counters["rows"] = static_cast<double>(session.rowCount());
}
BENCHMARK(BM_SearchAtTheWordBound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
