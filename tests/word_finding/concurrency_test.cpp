// A search on the main thread while the loading thread is still appending to the dictionary:
// it sees the words loaded so far, never a record half made, and the end of the load searches
// them all. The tsan preset runs this under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "vellicor/board_state.h"
#include "vellicor/words/bundled_words.h"
#include "vellicor/words/word_lists.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

// With the bundled image, a.txt comes from the image (its records made by the searches) while
// b.txt, one line feed longer, is parsed.
class Concurrency : public ::testing::TestWithParam<bool> {};

TEST_P(Concurrency, SearchWhileTheLoadAppendsSeesTheWordsLoadedSoFar) {
    const bool withImage = GetParam();
    testing::TempFolder lists;
    std::filesystem::create_symlink(testing::shippedWordList(), lists.path() / "a.txt");
    lists.write("b.txt", *readWordListFile(testing::shippedWordList()) + "\n");
    constexpr std::size_t kTotal = 2 * 274137;
    const testing::Board board{"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"};

    testing::FakeBoardHost host;
    BoardState state(host);
    handOver(state, board);
    host.runQueued();
    ASSERT_TRUE(state.loaded());

    std::atomic<bool> loading{true};
    std::thread loader([&] {
        state.loadWords(lists.path(),
                        withImage ? bundledWordImage() : std::span<const std::byte>());
        loading = false;
    });
    int searchesBeforeTheEnd = 0;
    int rowsBefore = 0;
    while (loading) {
        const std::size_t wordsBefore = state.wordCount();
        state.start();
        const int rows = state.rowCount();
        // The dictionary only grows, so the list of one board does too.
        EXPECT_GE(rows, rowsBefore);
        rowsBefore = rows;
        int previous = INT32_MAX;
        for (int row = 0; row < rows; ++row) {
            const WordRecord& record = state.rowAt(row);
            ASSERT_GT(state.scoreOf(record), 0);
            ASSERT_LE(state.scoreOf(record), previous);
            ASSERT_GE(record.word().size(), 2u);
            previous = state.scoreOf(record);
        }
        if (wordsBefore < kTotal) {
            ++searchesBeforeTheEnd;
        }
    }
    loader.join();
    EXPECT_GT(searchesBeforeTheEnd, 0);

    EXPECT_EQ(state.wordCount(), kTotal);
    host.runQueued();  // the end of the load: one search over every word
    const LetterPool pool(board.letters, board.classes);
    int expected = 0;
    state.forEachWord([&](WordRecord& record) { expected += pool.scoreOf(record) > 0 ? 1 : 0; });
    EXPECT_EQ(state.rowCount(), expected);
    EXPECT_GT(expected, rowsBefore / 2);
}

INSTANTIATE_TEST_SUITE_P(Loads, Concurrency, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "WithImage" : "Parsed"; });

}  // namespace
}  // namespace vellicor
