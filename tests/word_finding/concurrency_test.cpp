// A search on the owner's thread while the session's loading thread is still appending to the
// dictionary: it sees the words loaded so far, never a record half made, and the end of the load
// searches them all; and a dictionary whose records are all made, searched on several threads at
// once. The tsan preset runs these under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/words/bundled_words.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/word_image.h"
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
    const std::string letters = "KEGCNTIEKDARRSLTYZPDCPKFT";
    const std::string classes = "2021000001000012111011111";
    std::array<int, kTiles> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = classes[i] - '0';

    std::atomic<bool> loading{true};
    Session session({.wake = [&loading] { loading = false; }});
    session.showBoard(typedBoard(letters, values));
    session.loadDictionary(lists.path(),
                           withImage ? bundledWordImage() : std::span<const std::byte>());
    int searchesBeforeTheEnd = 0;
    std::size_t rowsBefore = 0;
    while (loading) {
        // The board searched again: a correction that puts back the letter read.
        ASSERT_TRUE(session.correctLetter(0, session.letter(0)));
        const std::size_t rows = session.rowCount();
        // The dictionary only grows, so the list of one board does too.
        EXPECT_GE(rows, rowsBefore);
        rowsBefore = rows;
        int previous = INT_MAX;
        for (std::size_t row = 0; row < rows; ++row) {
            const WordAnswer word = session.word(row);
            ASSERT_GT(word.score, 0);
            ASSERT_LE(word.score, previous);
            ASSERT_GE(word.word.size(), 2u);
            previous = word.score;
        }
        ++searchesBeforeTheEnd;
    }
    session.waitForDictionary();  // the end of the load: one search over every word
    EXPECT_GT(searchesBeforeTheEnd, 0);

    Dictionary whole;
    whole.load(lists.path(), {});
    ASSERT_EQ(whole.size(), 2 * 274137u);
    const LetterPool pool(letters, classes);
    std::size_t expected = 0;
    whole.forEachWord([&](WordRecord& record) { expected += pool.scoreOf(record) > 0 ? 1 : 0; });
    EXPECT_EQ(session.rowCount(), expected);
    EXPECT_GT(expected, rowsBefore / 2);
}

// Once every record is made the dictionary is searched without its lock, as the lanes of a batch
// search the one they share: several threads at once, each over several boards, find what a
// search of the parsed list finds.
TEST(SharedDictionary, SearchedOnSeveralThreadsAtOnceItFindsWhatTheParsedListDoes) {
    const std::pair<const char*, const char*> boards[] = {
        {"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
        {"OOYHDTUTACWBXUZASSLDONNLV", "0200002220022110212100221"},
        {"EEESSSAAATTTRRRNNNIIIOOOL", "2102102102102102102102102"},
    };
    // Each board's ranked words with their scores, then every word it spells (score -1).
    const auto searches = [&boards](Dictionary& dictionary) {
        std::vector<std::pair<std::string, int>> found;
        for (const auto& [letters, classes] : boards) {
            const Dictionary::Found both =
                dictionary.findWordsAndSpelled(LetterPool(letters, classes));
            for (const ScoredWord& word : both.words)
                found.emplace_back(word.record->word(), word.score);
            for (const WordRecord* record : both.spelled)
                found.emplace_back(record->word(), -1);
        }
        return found;
    };
    testing::TempFolder lists;
    std::filesystem::create_symlink(testing::shippedWordList(), lists.path() / "en.txt");
    Dictionary parsed;
    parsed.load(lists.path(), {});
    const auto expected = searches(parsed);
    const auto opened = WordImage::open(bundledWordImage());
    ASSERT_TRUE(opened.has_value());
    Dictionary shared;
    shared.appendImage(*opened);
    ASSERT_TRUE(shared.makeEveryRecord());
    constexpr std::size_t kThreads = 4;
    std::vector<std::vector<std::pair<std::string, int>>> found(kThreads);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { found[t] = searches(shared); });
    }
    for (std::size_t t = 0; t < kThreads; ++t)
        EXPECT_EQ(found[t], expected) << "thread " << t;
}

INSTANTIATE_TEST_SUITE_P(Loads, Concurrency, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "WithImage" : "Parsed"; });

// The engine gathers its board's words (spelledBy) on its own thread while the session's thread
// searches another board (findWords): a dictionary fresh from the image makes the records of both
// as they first fit, and each thread gets what it gets alone.
TEST(Concurrency, WordsSpelledBesideASearchAreTheSearchesOwn) {
    const std::string searched = "KEGCNTIEKDARRSLTYZPDCPKFT";
    const std::string spelled = "CDLAITLANOBNSEIEFSLEFRLGH";
    const LetterPool searchPool(searched, "2021000001000012111011111");
    const LetterPool spellPool(spelled, "");
    const auto image = WordImage::open(bundledWordImage());
    ASSERT_TRUE(image);
    Dictionary alone;
    alone.appendImage(*image);
    const std::vector<ScoredWord> found = alone.findWords(searchPool);
    std::vector<std::string> words;
    for (const WordRecord* record : alone.spelledBy(spellPool))
        words.push_back(record->word());
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(words.empty());

    Dictionary shared;
    shared.appendImage(*image);
    constexpr int kRounds = 20;
    std::latch start(2);
    std::thread engine([&] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
            std::vector<std::string> got;
            for (const WordRecord* record : shared.spelledBy(spellPool))
                got.push_back(record->word());
            EXPECT_EQ(got, words) << "round " << round;
        }
    });
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<ScoredWord> got = shared.findWords(searchPool);
        ASSERT_EQ(got.size(), found.size()) << "round " << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].record->word(), found[i].record->word()) << "round " << round;
            ASSERT_EQ(got[i].score, found[i].score) << "round " << round;
        }
    }
    engine.join();
}

}  // namespace
}  // namespace vellicor
