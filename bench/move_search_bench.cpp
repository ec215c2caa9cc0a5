// Moves on the busiest real boards with the full word list loaded: every playable word's exact
// tile choice ranked, then with the opponent's best reply for the best 20, and the full two-ply
// search (the best reply to every move) as a figure. The dictionary walk for the reply words is
// timed too, as the board state runs it before the search.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vellicor/board_state.h"
#include "vellicor/game/move_search.h"
#include "vellicor/values/position.h"

namespace {

using vellicor::BoardHost;
using vellicor::BoardState;
using vellicor::Position;
using vellicor::WordRecord;
using vellicor::game::MoveSearch;
using vellicor::game::MoveSettings;
using Clock = std::chrono::steady_clock;

class QueueHost : public BoardHost {
  public:
    void queueOnMainThread(std::function<void()> task) override {
        tasks_.push_back(std::move(task));
    }
    void searchFinished() override {}
    void run() {
        auto tasks = std::move(tasks_);
        tasks_.clear();
        for (auto& task : tasks) {
            task();
        }
    }

  private:
    std::vector<std::function<void()>> tasks_;
};

struct Board {
    const char* name;
    const char* letters;  // board order
    const char* roles;    // the owners, as transcribed from the screenshot
};

// The three real default-colour boards with the most playable words.
constexpr Board kBoards[] = {
    {"default-640x1136-06", "KEGCNTIEKDARRSLTYZPDCPKFT", "rRrgbbrbgrbbbbgrgggbggggg"},
    {"default-640x960-09", "RPGABMWTEABORSOOTDOZLEXVJ", "ggggggggggggggggggggggggg"},
    {"default-640x960-10", "RPGABMWTEABORSOOTDOZLEXVJ", "ggbBBggrbBrgrrbRrgggRrggg"},
};

// One loaded dictionary for every benchmark: loading it is measured elsewhere.
struct Loaded {
    Loaded() {
        state.loadWords(VELLICOR_RESOURCES_DIR);
        host.run();
    }
    QueueHost host;
    BoardState state{host};
};
Loaded& loaded() {
    static Loaded kept;
    return kept;
}

struct Prepared {
    MoveSearch search;
    std::vector<const WordRecord*> candidates;  // the word search's ranked results
    std::vector<const WordRecord*> spellable;   // every word the letters spell, dictionary order
};

Prepared prepare(const Board& b) {
    QueueHost& host = loaded().host;
    BoardState& state = loaded().state;
    const Position position = *vellicor::parseRoleCodes(b.roles);
    std::vector<int> values;
    std::vector<std::string> letters;
    const auto open = position.opponent & ~position.protectedOf(vellicor::Side::Opponent);
    for (int tile = 0; tile < vellicor::kTiles; ++tile) {
        const auto bit = vellicor::tileBit(tile);
        values.push_back((open & bit) != 0 ? 2 : (position.unclaimed() & bit) != 0 ? 1 : 0);
        letters.emplace_back(1, b.letters[tile]);
    }
    state.setPosition(std::nullopt);  // words only: the moves are timed here
    state.setValueClasses(&values);
    state.setCharacters(&letters);
    host.run();
    Prepared prepared{MoveSearch(b.letters, position), {}, {}};
    for (const WordRecord* record : *state.results()) {
        prepared.candidates.push_back(record);
    }
    state.forEachWord([&](WordRecord& record) {
        if (prepared.search.canSpell(record)) {
            prepared.spellable.push_back(&record);
        }
    });
    return prepared;
}

void setCounters(benchmark::State& state, const Prepared& prepared) {
    state.counters["words"] = static_cast<double>(prepared.candidates.size());
    state.counters["spellable"] = static_cast<double>(prepared.spellable.size());
}

void BM_RankMoves(benchmark::State& state) {
    const Board& b = kBoards[state.range(0)];
    state.SetLabel(b.name);
    const Prepared prepared = prepare(b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepared.search.rankMoves(prepared.candidates).data());
    }
    setCounters(state, prepared);
}
BENCHMARK(BM_RankMoves)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_MovesWithReplies(benchmark::State& state) {
    const Board& b = kBoards[state.range(0)];
    state.SetLabel(b.name);
    const Prepared prepared = prepare(b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            prepared.search.findMoves(prepared.candidates, prepared.spellable).data());
    }
    setCounters(state, prepared);
}
BENCHMARK(BM_MovesWithReplies)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// start() with the owners known, against start() with words only: what the moves add to a
// search of the board view, the dictionary walk for the reply words included.
void BM_StartWithMoves(benchmark::State& state) {
    const Board& b = kBoards[state.range(0)];
    state.SetLabel(b.name);
    BoardState& board = loaded().state;
    const Prepared prepared = prepare(b);
    // 0: words only; 1: moves, replies waited for (the command-line tool); 2: moves, replies
    // searched aside (the application: what holds up its table).
    const bool withMoves = state.range(1) != 0;
    board.searchRepliesAside(state.range(1) == 2);
    board.setPosition(withMoves ? std::optional(prepared.search.position()) : std::nullopt);
    for (auto _ : state) {
        board.start();
        benchmark::DoNotOptimize(board.rowCount());
    }
    state.counters["moves"] = static_cast<double>(board.moves().size());
    board.searchRepliesAside(false);
    loaded().host.run();  // the replies handed back, too late for any search
    board.setPosition(std::nullopt);
}
BENCHMARK(BM_StartWithMoves)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Made up: twenty Es of mixed owners and words made mostly of E, so that each word has a great
// many ways of taking the Es' copies (the exact choice must still be quick).
void BM_ManyCopiesOfOneLetter(benchmark::State& state) {
    const Position position = *vellicor::parseRoleCodes("gbgbrrgrgbgrgbrbrbrbrbrbr");
    const MoveSearch search("EEEESEEEEEEEETEEEEEEEREEE", position);
    std::vector<std::unique_ptr<WordRecord>> records;
    std::vector<const WordRecord*> words;
    for (int es = 1; es <= 20; ++es) {
        for (const char* rest : {"", "s", "t", "r", "st", "sr", "tr", "str", "rts"}) {
            records.push_back(
                std::make_unique<WordRecord>(std::string(rest) + std::string(es, 'e')));
            words.push_back(records.back().get());
        }
    }
    // 0: ranked; 1: with the replies for the best 20.
    const bool replies = state.range(0) != 0;
    for (auto _ : state) {
        if (replies) {
            benchmark::DoNotOptimize(search.findMoves(words, words).data());
        } else {
            benchmark::DoNotOptimize(search.rankMoves(words).data());
        }
    }
    state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_ManyCopiesOfOneLetter)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FullTwoPly(benchmark::State& state) {
    const Board& b = kBoards[state.range(0)];
    state.SetLabel(b.name);
    const Prepared prepared = prepare(b);
    MoveSettings everyReply;
    everyReply.repliesSearched = std::numeric_limits<std::size_t>::max();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            prepared.search.findMoves(prepared.candidates, prepared.spellable, everyReply).data());
    }
    setCounters(state, prepared);
}
BENCHMARK(BM_FullTwoPly)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
