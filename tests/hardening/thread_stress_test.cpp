// The dictionary load running while a thousand boards arrive: whatever the interleaving, the end
// result is the one of a load followed by the last board. Run under ThreadSanitizer by the tsan
// preset.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../word_finding/word_finding_support.h"
#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"

namespace vellicor {
namespace {

reading::Board randomBoard(std::mt19937& random) {
    static constexpr char kLetters[] = "EEEEAAAIIOOUSSTTRRNNLLDDGCMPBHKFWYVJXQZ";
    std::string letters;
    std::array<int, kTiles> classes{};
    for (int& value : classes) {
        letters.push_back(kLetters[random() % (sizeof(kLetters) - 1)]);
        value = static_cast<int>(random() % 3);
    }
    return typedBoard(letters, classes);
}

std::vector<std::tuple<int, std::string>> ranked(const Session& session) {
    std::vector<std::tuple<int, std::string>> list;
    for (std::size_t i = 0; i < session.wordCount(); ++i) {
        const WordAnswer word = session.word(i);
        list.emplace_back(-word.score, word.word);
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
    std::vector<reading::Board> boards;
    for (int i = 0; i < 1000; ++i)
        boards.push_back(randomBoard(random));

    std::atomic<bool> loadEnded{false};
    Session session({.wake = [&loadEnded] { loadEnded = true; }});
    session.loadDictionary(folder);
    // Boards keep arriving for as long as the load runs, and at least a thousand of them.
    std::size_t shown = 0;
    while (shown < boards.size() || !loadEnded) {
        session.showBoard(boards[shown % boards.size()]);
        ++shown;
    }
    session.waitForDictionary();  // the end-of-load search, over the whole dictionary
    ASSERT_TRUE(session.dictionaryLoaded());

    Session reference;
    reference.loadDictionary(folder);
    reference.showBoard(boards[(shown - 1) % boards.size()]);

    const auto expected = ranked(reference);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ranked(session), expected);
}

}  // namespace
}  // namespace vellicor
