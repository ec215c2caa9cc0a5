// The dictionary load running while a thousand boards arrive: whatever the interleaving, the end
// result is the one of a load followed by the last board. Run under ThreadSanitizer by the tsan
// preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../word_finding/word_finding_support.h"
#include "vellicor/board_state.h"

namespace vellicor {
namespace {

using testing::Board;
using testing::FakeBoardHost;
using testing::handOver;

Board randomBoard(std::mt19937& random) {
    static constexpr char kLetters[] = "EEEEAAAIIOOUSSTTRRNNLLDDGCMPBHKFWYVJXQZ";
    Board board;
    for (int i = 0; i < BoardState::kTiles; ++i) {
        board.letters.push_back(kLetters[random() % (sizeof(kLetters) - 1)]);
        board.classes.push_back(static_cast<char>('0' + random() % 3));
    }
    return board;
}

std::vector<std::tuple<int, std::string>> ranked(const BoardState& state) {
    std::vector<std::tuple<int, std::string>> list;
    if (state.results()) {
        for (const WordRecord* record : *state.results()) {
            list.emplace_back(-state.scoreOf(*record), record->word());
        }
    }
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) < std::get<0>(b);
    }));
    std::sort(list.begin(), list.end());  // equal scores may come in any order
    return list;
}

TEST(ThreadStress, ThousandBoardsDuringTheLoadEndAsOneBoardAfterIt) {
    const auto folder = testing::shippedWordList().parent_path();
    std::mt19937 random(20261218);
    std::vector<Board> boards;
    for (int i = 0; i < 1000; ++i)
        boards.push_back(randomBoard(random));

    FakeBoardHost host;
    BoardState state(host);
    std::atomic<bool> loadReturned{false};
    std::thread loader([&] {
        state.loadWords(folder);
        loadReturned = true;
    });
    // Boards keep arriving for as long as the load runs, and at least a thousand of them.
    std::size_t handed = 0;
    while (handed < boards.size() || !loadReturned) {
        handOver(state, boards[handed % boards.size()]);
        host.runQueued();
        ++handed;
    }
    loader.join();
    host.runQueued();  // the end-of-load search, over the whole dictionary
    const Board& last = boards[(handed - 1) % boards.size()];

    FakeBoardHost referenceHost;
    BoardState reference(referenceHost);
    reference.loadWords(folder);
    referenceHost.runQueued();
    handOver(reference, last);
    referenceHost.runQueued();

    ASSERT_EQ(state.wordCount(), reference.wordCount());
    const auto expected = ranked(reference);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ranked(state), expected);
}

}  // namespace
}  // namespace vellicor
