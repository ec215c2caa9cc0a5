// Word finding on the full word list: loading the dictionary and one search. Each figure comes with
// its baseline measured in the same run (baseline_ms, and the ratio x_baseline). What the loaded
// dictionary costs in resident memory is measured by vellicor_bench_dictionary_memory, in a fresh
// process.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/words/bundled_words.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_lists.h"

namespace {

using vellicor::Session;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kResources = VELLICOR_RESOURCES_DIR;

// A board's 25 value classes from their digits.
std::array<int, vellicor::kTiles> classesOf(std::string_view digits) {
    std::array<int, vellicor::kTiles> classes{};
    for (std::size_t i = 0; i < classes.size() && i < digits.size(); ++i)
        classes[i] = digits[i] - '0';
    return classes;
}

// The session searches its board again: a correction that puts back the letter read.
void searchAgain(Session& session) {
    session.correctLetter(0, session.letter(0));
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The baseline of a load: read the same files and split them into lines, nothing more.
std::size_t readAndSplit(const std::filesystem::path& folder) {
    std::size_t lines = 0;
    for (const auto& file : vellicor::wordListFiles(folder)) {
        const auto bytes = vellicor::readWordListFile(file);
        if (!bytes) {
            continue;
        }
        std::vector<std::string_view> pieces;
        std::string_view rest = *bytes;
        while (!rest.empty()) {
            const void* found = std::memchr(rest.data(), '\n', rest.size());
            const std::size_t length =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - rest.data())
                      : rest.size();
            pieces.push_back(rest.substr(0, length));
            rest.remove_prefix(found ? length + 1 : length);
        }
        benchmark::DoNotOptimize(pieces.data());
        lines += pieces.size();
    }
    return lines;
}

// The load of the resources folder into a fresh session (its destruction not counted).
void BM_LoadWords(benchmark::State& state) {
    double loadTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAndSplit(kResources));
        const auto t1 = Clock::now();
        auto session = std::make_unique<Session>();
        session->loadDictionary(kResources);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(session->dictionaryLoaded());
        session.reset();
        baselineTotal += seconds(t1 - t0);
        loadTotal += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineTotal / n * 1e3;
    state.counters["x_baseline"] = loadTotal / baselineTotal;
}
BENCHMARK(BM_LoadWords)->UseManualTime()->Unit(benchmark::kMillisecond);

// The load of the resources folder with the bundled word image: the list is checked against the
// image and taken from it. The baseline reads the list's bytes. first_search_ms adds the first
// search of a real board, which makes the records of the words it finds.
void BM_LoadBundledWords(benchmark::State& state) {
    double loadTotal = 0;
    double baselineTotal = 0;
    double searchTotal = 0;
    const vellicor::reading::Board typed =
        vellicor::typedBoard("KEGCNTIEKDARRSLTYZPDCPKFT", classesOf(std::string(25, '1')));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(vellicor::readWordListFile(kResources / "en.txt"));
        const auto t1 = Clock::now();
        auto session = std::make_unique<Session>();
        session->loadDictionary(kResources, vellicor::bundledWordImage());
        const auto t2 = Clock::now();
        session->showBoard(typed);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(session->rowCount());
        session.reset();
        baselineTotal += seconds(t1 - t0);
        loadTotal += seconds(t2 - t1);
        searchTotal += seconds(t3 - t2);
        state.SetIterationTime(seconds(t2 - t1));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baselineTotal / n * 1e3;
    state.counters["x_baseline"] = loadTotal / baselineTotal;
    state.counters["first_search_ms"] = searchTotal / n * 1e3;
}
BENCHMARK(BM_LoadBundledWords)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Board {
    const char* name;
    const char* letters;  // 25 letters, board order
    const char* classes;  // 25 value classes
};

// Real boards: the first lists 15,111 words, the most of all the transcribed screenshots.
constexpr Board kBoards[] = {
    {"KEGCN", "KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
    {"RPGAB", "RPGABMWTEABORSOOTDOZLEXVJ", "1100011200121020021102111"},
    {"BNETS", "BNETSSKPCNSMTPHSNJTVFVPAA", "2002000202000112011221100"},
};

// The boards of the 11 real game screenshots of the default theme, as transcribed by hand:
// letters in board order, and the value class of each tile from its colour (green 1, red 2, the
// others 0). Kept here as data so that the benchmark needs nothing beside the word list.
constexpr Board kScreenshotBoards[] = {
    {"default-640x1136-01", "BNETSSKPCNSMTPHSNJTVFVPAA", "2002000202001120112121100"},
    {"default-640x1136-03", "BFOBHHEBYECETJYOPTRLWBCYI", "1111111111111111111111111"},
    {"default-640x1136-04", "FLHSOYKAMWFDRPVLLXXRADGGS", "0002020202022010021021200"},
    {"default-640x960-01", "AILPDGOFMYSTGZZDXHDZXHWVR", "2022012122221220121112111"},
    {"default-640x960-02", "KTVHROBDRBDLCYTPLEWAFZYMB", "1002002202020001000011100"},
    {"default-640x1136-06", "KEGCNTIEKDARRSLTYZPDCPKFT", "2021002012000012111011111"},
    {"default-640x960-03", "MEREPARBBSYOYMOISGWJOGCQR", "0020002000202222211111011"},
    {"default-640x960-04", "OOYHDTUTACWBXUZASSLDONNLV", "0200020220021110212100221"},
    {"default-640x960-06", "TEOGLCBMFGUHHBCJOFKFZSSIX", "1212012112111111211112111"},
    {"default-640x960-09", "RPGABMWTEABORSOOTDOZLEXVJ", "1111111111111111111111111"},
    {"default-640x960-10", "RPGABMWTEABORSOOTDOZLEXVJ", "1100011200212200211102111"},
};

// One search over the full dictionary with 10 played words, run back to back as a new board
// runs it (twice in a row). The baseline, a plain pass over a copy of the key array that only
// counts the keys that fit, is timed before the loop: run in between, it would evict the
// dictionary and time the search on cold caches instead.
void runStart(benchmark::State& state, const Board& b) {
    state.SetLabel(b.name);
    Session session;
    session.loadDictionary(kResources);
    session.showBoard(vellicor::typedBoard(b.letters, classesOf(b.classes)));
    const auto rows = static_cast<int>(session.rowCount());
    for (int played = 0; played < 10; ++played) {
        session.playRow(static_cast<std::size_t>(played * (rows - 10) / 10));
    }

    std::vector<std::uint64_t> keys;
    {
        vellicor::Dictionary dictionary;
        dictionary.load(kResources, {});
        keys.reserve(dictionary.size());
        dictionary.forEachWord([&keys](vellicor::WordRecord& w) { keys.push_back(w.searchKey()); });
    }
    const vellicor::LetterPool pool(b.letters, b.classes);
    const std::uint64_t outside = ~pool.poolKey();
    std::vector<double> passes;
    for (int pass = 0; pass < 101; ++pass) {
        const auto t0 = Clock::now();
        std::size_t fit = 0;
        for (const std::uint64_t key : keys) {
            fit += (key & outside) == 0;
        }
        benchmark::DoNotOptimize(fit);
        passes.push_back(seconds(Clock::now() - t0));
    }
    std::nth_element(passes.begin(), passes.begin() + 50, passes.end());
    const double baseline = passes[50];

    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        searchAgain(session);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(session.rowCount());
        total += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baseline * 1e3;
    state.counters["x_baseline"] = total / n / baseline;
    state.counters["rows"] = static_cast<double>(session.rowCount());
    state.counters["played"] = static_cast<double>(session.game()->played().size());
}
void BM_Start(benchmark::State& state) {
    runStart(state, kBoards[state.range(0)]);
}
BENCHMARK(BM_Start)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same on every real screenshot board, for the median over real games.
void BM_StartScreenshot(benchmark::State& state) {
    runStart(state, kScreenshotBoards[state.range(0)]);
}
BENCHMARK(BM_StartScreenshot)
    ->DenseRange(0, std::size(kScreenshotBoards) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
