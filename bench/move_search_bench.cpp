// Moves on the busiest real boards with the full word list loaded: every playable word's exact
// tile choice ranked, then with the opponent's best reply for the best 20, the mark of every move
// where the opponent can then win at once, and the full two-ply
// search (the best reply to every move) as a figure. The dictionary walk for the reply words is
// timed too, as the session runs it before the search.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "vellicor/game/move_search.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/values/position.h"
#include "vellicor/words/bundled_words.h"
#include "vellicor/words/dictionary.h"

namespace {

using vellicor::Position;
using vellicor::Session;
using vellicor::WordRecord;
using vellicor::game::MoveSearch;
using vellicor::game::MoveSettings;
using Clock = std::chrono::steady_clock;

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
vellicor::Dictionary& loaded() {
    static vellicor::Dictionary kept;
    static const bool done = [] {
        kept.load(VELLICOR_RESOURCES_DIR, {});
        return true;
    }();
    static_cast<void>(done);
    return kept;
}

struct Prepared {
    MoveSearch search;
    std::vector<const WordRecord*> candidates;  // the word search's ranked results
    std::vector<const WordRecord*> spellable;   // every word the letters spell, dictionary order
};

// The value classes the default reader gives the owners: the opponent's open tiles 2, the
// unclaimed 1, the rest 0.
std::string valueClasses(const Position& position) {
    const auto open = position.opponent & ~position.protectedOf(vellicor::Side::Opponent);
    std::string digits;
    for (int tile = 0; tile < vellicor::kTiles; ++tile) {
        const auto bit = vellicor::tileBit(tile);
        digits += (open & bit) != 0 ? '2' : (position.unclaimed() & bit) != 0 ? '1' : '0';
    }
    return digits;
}

Prepared prepare(const Board& b) {
    vellicor::Dictionary& dictionary = loaded();
    const Position position = *vellicor::parseRoleCodes(b.roles);
    const vellicor::LetterPool pool(b.letters, valueClasses(position));
    Prepared prepared{MoveSearch(b.letters, position), {}, {}};
    for (const vellicor::ScoredWord& word : dictionary.findWords(pool)) {
        prepared.candidates.push_back(word.record);
    }
    dictionary.forEachWord([&](WordRecord& record) {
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

// The mark "the opponent can then win at once" for every move, beside the ranking it follows:
// the real boards above, the two tall phones (8,877 and 2,437 moves) and a late board of four
// unclaimed tiles, where many words can take them all.
constexpr Board kMarkBoards[] = {
    kBoards[0],
    kBoards[1],
    kBoards[2],
    {"device-1125x2436-01", "TNEHAGENFNPIXICEGSTTLYSYS", "rrggrrrggggggrgggrggrgggg"},
    {"device-1125x2436-02", "XHDSYGETORIOSCNNYARHNCACZ", "ggrrgrrbrrrrrrrbgrrrrggrg"},
    {"late, four unclaimed", "XHDSYGETORIOSCNNYARHNCACZ", "bbrrgrrbrrrrrrrbgrrrrbgrg"},
};

void BM_MarkOpponentWins(benchmark::State& state) {
    const Board& b = kMarkBoards[state.range(0)];
    state.SetLabel(b.name);
    const Prepared prepared = prepare(b);
    std::vector<vellicor::game::Move> moves = prepared.search.rankMoves(prepared.candidates);
    for (auto _ : state) {
        prepared.search.markOpponentWins(moves, prepared.spellable);
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = static_cast<double>(moves.size());
    state.counters["marked"] = static_cast<double>(std::count_if(
        moves.begin(), moves.end(), [](const auto& move) { return move.opponentWinsAtOnce; }));
    setCounters(state, prepared);
}
BENCHMARK(BM_MarkOpponentWins)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The session's search with the owners known, against the search with words only: what the
// moves add to a board's answer, the dictionary walk for the reply words included.
void BM_StartWithMoves(benchmark::State& state) {
    const Board& b = kBoards[state.range(0)];
    state.SetLabel(b.name);
    // 0: words only; 1: moves, replies waited for (the command-line tool); 2: moves, replies
    // searched aside (the application: what holds up its table).
    const bool withMoves = state.range(1) != 0;
    const bool aside = state.range(1) == 2;
    // The replies searched aside are never taken in: only what holds up the rows is timed.
    Session session(aside ? Session::Hooks{.wake = [] {}} : Session::Hooks{},
                    {.repliesAside = aside});
    session.loadDictionary(VELLICOR_RESOURCES_DIR, vellicor::bundledWordImage());
    session.waitForDictionary();
    const Position position = *vellicor::parseRoleCodes(b.roles);
    vellicor::reading::Board board = vellicor::typedBoard(b.letters, position);
    if (!withMoves)
        board.position.reset();
    session.showBoard(board);
    for (auto _ : state) {
        // A correction that puts back the letter read: the board searched again.
        session.correctLetter(0, session.letter(0));
        benchmark::DoNotOptimize(session.rowCount());
    }
    state.counters["moves"] = static_cast<double>(session.moveCount());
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
