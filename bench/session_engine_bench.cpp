// What the engine costs the thread that drives the session, beside the think itself: handing a
// think over to the session's thread (a window's thread does it whenever a board is shown, right
// after filling its list), and a position of the engine protocol (vellicor-scan --engine: a
// fresh session with the board set), on an opening and a real middle-game board.
#include <benchmark/benchmark.h>

#include <string>

#include "engine_protocol.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/words/bundled_words.h"

namespace {

using namespace vellicor;

struct BoardCase {
    const char* letters;
    const char* owners;
};
// A tall phone's screenshot as read, and an opening with every tile unclaimed.
constexpr BoardCase kMiddle{"BNETSSKPCNSMTPHSNJTVFVPAA", "rbbrRbbrbrBbggrbggrgrggbb"};
constexpr BoardCase kOpening{"CDLAITLANOBNSEIEFSLEFRLGH", "ggggggggggggggggggggggggg"};

// The think the application starts: on the session's thread, lowered, until stopped; each call
// stops the one before, as a new board does.
void handOver(benchmark::State& state, const BoardCase& board) {
    Session session({.wake = [] {}});
    session.loadDictionary(VELLICOR_RESOURCES_DIR, bundledWordImage());
    session.waitForDictionary();
    session.showBoard(typedBoard(board.letters, *parseRoleCodes(board.owners)));
    ThinkSettings settings;
    settings.seconds = 0;
    settings.yieldCores = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.think(settings));
    }
    session.stopThinking();
    session.waitForThought();
}

void BM_ThinkHandOverOpening(benchmark::State& state) {
    handOver(state, kOpening);
}
BENCHMARK(BM_ThinkHandOverOpening)->Unit(benchmark::kMicrosecond);

void BM_ThinkHandOverMiddle(benchmark::State& state) {
    handOver(state, kMiddle);
}
BENCHMARK(BM_ThinkHandOverMiddle)->Unit(benchmark::kMicrosecond);

void position(benchmark::State& state, const BoardCase& board) {
    EngineProtocol protocol(
        VELLICOR_RESOURCES_DIR, [] {}, [](const std::string&) {});
    const std::string command = std::string("position ") + board.letters + ' ' + board.owners;
    for (auto _ : state) {
        protocol.command(command);
    }
}

void BM_EnginePositionOpening(benchmark::State& state) {
    position(state, kOpening);
}
BENCHMARK(BM_EnginePositionOpening)->Unit(benchmark::kMicrosecond);

void BM_EnginePositionMiddle(benchmark::State& state) {
    position(state, kMiddle);
}
BENCHMARK(BM_EnginePositionMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
