// The engine's moves and search: the prefix rule both ways, words that take the same tiles as one
// move, the same move for the same node budget (alpha-beta and the tree search), a stop at any
// moment, several threads, threads that yield the cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"
#include "vellicor/engine/move_generator.h"

namespace vellicor::engine {
namespace {

// "cats" on the top row, the rest letters that spell nothing of the list.
constexpr const char* kCats = "catsqzzzzzzzzzzzzzzzzzzzz";

std::vector<std::string> wordsOffered(const BoardWords& words, const Refusals& refusals) {
    MoveGenerator generator(words);
    std::vector<MoveOption> options;
    std::vector<std::vector<int>> wordsOf;
    generator.generate(0, 0, refusals, options, &wordsOf, Ways::Every);
    std::vector<std::string> offered;
    for (const auto& list : wordsOf) {
        for (const int word : list) {
            offered.push_back(words.text(word));
        }
    }
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    return offered;
}

struct PrefixCase {
    const char* name;
    std::vector<std::string> played;
    std::vector<std::string> offered;
};

TEST(EngineMoves, APlayedWordRefusesItselfAndItsPrefixesNotTheWordsItIsAPrefixOf) {
    const std::vector<std::string> list = {"cat", "cats", "act", "acts", "at", "scat"};
    const std::vector<PrefixCase> cases = {
        {"nothing played", {}, {"act", "acts", "at", "cat", "cats", "scat"}},
        {"after cats neither cat nor cats", {"CATS"}, {"act", "acts", "at", "scat"}},
        {"after cat cats is allowed", {"cat"}, {"act", "acts", "at", "cats", "scat"}},
        {"after acts act and acts go", {"acts"}, {"at", "cat", "cats", "scat"}},
        {"a word off the board still refuses its prefixes",
         {"cattle"},
         {"act", "acts", "at", "cats", "scat"}},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardWords words(kCats, list, c.played);
        EXPECT_EQ(wordsOffered(words, Refusals(words)), c.offered);
    }
}

TEST(EngineMoves, AMovePlayedInTheSearchRefusesForBothSides) {
    const std::vector<std::string> list = {"cat", "cats", "act"};
    const BoardWords words(kCats, list);
    Refusals refusals(words);
    refusals.refuse(words.refusedBy(words.find("cats")));
    EXPECT_EQ(wordsOffered(words, refusals), (std::vector<std::string>{"act"}));
    refusals.allow(words.refusedBy(words.find("cats")));
    EXPECT_EQ(wordsOffered(words, refusals), (std::vector<std::string>{"act", "cat", "cats"}));
}

TEST(EngineMoves, WordsTakingTheSameTilesAreOneMoveWithEveryWordKept) {
    // One a, one e, one t: "ate", "eat" and "tea" take the same three tiles.
    const std::vector<std::string> list = {"ate", "eat", "tea", "at"};
    const BoardWords words("atezzzzzzzzzzzzzzzzzzzzzz", list);
    MoveGenerator generator(words);
    std::vector<MoveOption> options;
    std::vector<std::vector<int>> wordsOf;
    generator.generate(0, 0, Refusals(words), options, &wordsOf, Ways::Every);
    ASSERT_EQ(options.size(), 2u);  // a-t-e and a-t
    const auto three = std::find_if(options.begin(), options.end(),
                                    [](const MoveOption& o) { return tileCount(o.taken) == 3; });
    ASSERT_NE(three, options.end());
    std::vector<std::string> texts;
    for (const int word : wordsOf[static_cast<std::size_t>(three - options.begin())]) {
        texts.push_back(words.text(word));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"ate", "eat", "tea"}));
}

TEST(EngineMoves, ProtectionIsWorkedOutAgainOnEveryPosition) {
    // The opponent holds A1 A2 B1: A1 is protected (its neighbours A2 and B1 are the
    // opponent's), so "cat" from A1 A2 A3 takes A2 and A3 only.
    const std::vector<std::string> list = {"cat"};
    const BoardWords words("catzzzzzzzzzzzzzzzzzzzzzz", list);
    MoveGenerator generator(words);
    std::vector<MoveOption> options;
    const TileMask opponent = tileBit(0) | tileBit(1) | tileBit(5);
    generator.generate(0, opponent, Refusals(words), options, nullptr, Ways::Every);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].taken, tileBit(1) | tileBit(2));
    // Once B1 is no longer the opponent's, A1 is open to taking.
    generator.generate(tileBit(5), opponent & ~tileBit(5), Refusals(words), options, nullptr,
                       Ways::Every);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].taken, tileBit(0) | tileBit(1) | tileBit(2));
}

// A mask from 25 characters in rows of five, top row first: 'x' for a tile in it.
TileMask maskOf(std::string_view rows) {
    TileMask mask = 0;
    for (int tile = 0; tile < kTiles; ++tile) {
        mask |= rows[static_cast<std::size_t>(tile)] == 'x' ? tileBit(tile) : 0;
    }
    return mask;
}

struct NearlyCase {
    const char* name;
    const char* side;
    const char* nearly;
};

// A feature of the evaluation: the tiles a side holds with one neighbour outside it. The rows'
// ends are not neighbours (a tile at the right end and the next row's first are next to each
// other in the mask only).
TEST(EngineEvaluation, NearlyProtectedTilesHaveExactlyOneNeighbourOutsideTheSide) {
    const std::vector<NearlyCase> cases = {
        {"a lone corner",
         "x...."
         "....."
         "....."
         "....."
         ".....",
         "....."
         "....."
         "....."
         "....."
         "....."},
        {"the top row",
         "xxxxx"
         "....."
         "....."
         "....."
         ".....",
         "xxxxx"
         "....."
         "....."
         "....."
         "....."},
        {"all but a left end",
         "xxxxx"
         ".xxxx"
         "xxxxx"
         "xxxxx"
         "xxxxx",
         "x...."
         ".x..."
         "x...."
         "....."
         "....."},
        {"all but a right end",
         "xxxxx"
         "xxxx."
         "xxxxx"
         "xxxxx"
         "xxxxx",
         "....x"
         "...x."
         "....x"
         "....."
         "....."},
        {"a square in the middle",
         "....."
         ".xx.."
         ".xx.."
         "....."
         ".....",
         "....."
         "....."
         "....."
         "....."
         "....."},
        {"the whole board",
         "xxxxx"
         "xxxxx"
         "xxxxx"
         "xxxxx"
         "xxxxx",
         "....."
         "....."
         "....."
         "....."
         "....."},
    };
    for (const NearlyCase& c : cases) {
        EXPECT_EQ(nearlyProtectedTiles(maskOf(c.side)), maskOf(c.nearly)) << c.name;
    }
}

const std::vector<std::string>& bundledList() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> words;
        std::ifstream in(std::string(VELLICOR_RESOURCES_DIR) + "/en.txt");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            words.push_back(line);
        }
        return words;
    }();
    return list;
}

// A real board from a tall phone's screenshot, in the middle of a game.
constexpr const char* kBoard = "bnetsskpcnsmtphsnjtvfvpaa";
const Position kMiddle = *parseRoleCodes("rbbrRbbrbrBbggrbggrgrggbb");

// The move's tiles spell its word and it takes what it says.
void expectLegal(const EngineResult& result) {
    ASSERT_TRUE(result.move);
    std::string fromTiles;
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((result.move->used & tileBit(tile)) != 0) {
            fromTiles.push_back(kBoard[tile]);
        }
    }
    std::string word = result.move->word;
    std::sort(word.begin(), word.end());
    std::sort(fromTiles.begin(), fromTiles.end());
    EXPECT_EQ(word, fromTiles);
    EXPECT_EQ(result.move->after, play(kMiddle, Side::Player, result.move->used));
}

TEST(EngineSearch, AFixedNodeBudgetOnOneThreadGivesTheSameMoveEveryTime) {
    const BoardWords words(kBoard, bundledList());
    for (const Method method : {Method::AlphaBeta, Method::TreeSearch}) {
        EngineSettings settings;
        settings.seconds = 0;
        settings.nodes = 300000;
        settings.method = method;
        const EngineResult first = search(words, kMiddle, Side::Player, 0, settings);
        const EngineResult second = search(words, kMiddle, Side::Player, 0, settings);
        const int m = static_cast<int>(method);
        expectLegal(first);
        ASSERT_TRUE(second.move) << m;
        EXPECT_EQ(first.move->used, second.move->used) << m;
        EXPECT_EQ(first.move->word, second.move->word) << m;
        EXPECT_EQ(first.evaluation, second.evaluation) << m;
        EXPECT_EQ(first.depth, second.depth) << m;
        EXPECT_EQ(first.nodes, second.nodes) << m;
        EXPECT_GE(first.depth, 2) << m;  // it looked past its own move
        EXPECT_GE(first.line.size(), 2u) << m;
    }
}

TEST(EngineSearch, StopsWhenAskedWithTheBestMoveSoFar) {
    const BoardWords words(kBoard, bundledList());
    EngineSettings settings;
    settings.seconds = 0;  // no budget: only the stop ends it
    std::atomic<bool> stop{false};
    int reports = 0;
    const EngineResult result =
        search(words, kMiddle, Side::Player, 0, settings, &stop, [&](const EngineResult& progress) {
            ++reports;
            if (progress.depth >= 1 && progress.move) {
                stop = true;
            }
        });
    EXPECT_GE(reports, 1);
    expectLegal(result);
    EXPECT_GE(result.depth, 1);
}

TEST(EngineSearch, SeveralThreadsPlayALegalMove) {
    const BoardWords words(kBoard, bundledList());
    EngineSettings settings;
    settings.seconds = 0;
    settings.nodes = 300000;
    settings.threads = 4;
    const EngineResult result = search(words, kMiddle, Side::Player, 0, settings);
    expectLegal(result);
    EXPECT_FALSE(result.line.empty());
    EXPECT_GE(result.nodes, settings.nodes);
}

#if defined(__linux__)
int priorityOfThisThread() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// A front end's engine gives way to its window's thread: the lowered priority must stay on the
// thread that asked, never spread to the rest of the program.
TEST(EngineThreads, YieldingCoresLowersOnlyTheThreadThatAsks) {
    const int mainBefore = priorityOfThisThread();
    int yielded = 0;
    std::thread thread([&] {
        yieldCoresFromThisThread();
        yielded = priorityOfThisThread();
    });
    thread.join();
    EXPECT_EQ(yielded, 19);
    EXPECT_EQ(priorityOfThisThread(), mainBefore);
}
#endif

}  // namespace
}  // namespace vellicor::engine
