// Dictionary: which files of a folder it loads and in which order, and the search against the
// plain test of every record.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

// Collects the text of each record in the order forEachWord visits them, so comparing the result
// with a list checks order and duplicates as well as content.
std::vector<std::string> wordsOf(Dictionary& dictionary) {
    std::vector<std::string> words;
    dictionary.forEachWord([&](WordRecord& record) { words.push_back(record.word()); });
    return words;
}

// The expected words trace the folder: a.txt comes first and gives cat and dog, its empty line and
// its one-letter line giving nothing. The bad byte in b.txt costs bird as well, and c.txt follows,
// lower-cased and without its carriage returns.
TEST(Dictionary, LoadsListsByNameAndLinesInOrderSkippingWhatIsNoList) {
    testing::TempFolder lists;
    lists.write("b.txt", "bird\n\xFF\n");  // not UTF-8: adds nothing
    lists.write("c.txt", "Bee\r\nant\r\n");
    lists.write("a.txt", "cat\ndog\n\nx\n");
    lists.write("A.TXT", "ape\n");
    lists.write("words.txt.bak", "bat\n");
    // A directory whose name ends in .txt is no list, and the list inside it is not looked for
    // either.
    std::filesystem::create_directory(lists.path() / "d.txt");
    lists.write("d.txt/e.txt", "eel\n");
    Dictionary dictionary;
    std::vector<std::string> logged;
    dictionary.load(lists.path(), [&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(wordsOf(dictionary), (std::vector<std::string>{"cat", "dog", "bee", "ant"}));
    EXPECT_EQ(dictionary.size(), 4u);
    // One line only: what is no list is skipped silently, while a list that cannot be used is
    // named in the log.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("b.txt\" passed over"), std::string::npos) << logged.front();
}

// The two words fail in different ways: zebra needs letters the board lacks, while xx can be
// spelled but only from class-0 tiles, so it scores 0.
TEST(Dictionary, ASearchWithNothingToListGivesNoWords) {
    testing::TempFolder lists;
    lists.write("words.txt", "zebra\nxx\n");
    Dictionary dictionary;
    dictionary.load(lists.path(), {});
    EXPECT_TRUE(
        dictionary.findWords(LetterPool("CATSDOGXXXXXXXXXXXXXXXXXX", "2210120000000000000000000"))
            .empty());
}

// The whole shipped list against the plain test of every record: the search's short ways (keys,
// blocks, scores from keys, counting sort) must list exactly the words that score above 0, best
// first.
TEST(Dictionary, ListsExactlyTheWordsOfTheShippedListThatScoreAboveZero) {
    testing::TempFolder folder;
    std::filesystem::create_symlink(testing::shippedWordList(), folder.path() / "en.txt");
    Dictionary dictionary;
    dictionary.load(folder.path(), {});
    ASSERT_EQ(dictionary.size(), 274137u);
    const testing::Board boards[] = {
        {"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
        {"MEREPARBBSYOYMOISGWJOGCQR", "0020020000202222211100100"},
        {"OOYHDTUTACWBXUZASSLDONNLV", "0200002220022110212100221"},
        {"EEESSSAAATTTRRRNNNIIIOOOL", "2102102102102102102102102"},
        {"QQQQQQQQQQQQQQQQQQQQQQQQQ", "2222222222222222222222222"},
    };
    for (const testing::Board& board : boards) {
        SCOPED_TRACE(board.letters);
        const LetterPool pool(board.letters, board.classes);
        const std::vector<ScoredWord> found = dictionary.findWords(pool);
        std::map<const WordRecord*, int> expected;
        // Keyed by address, not by text, so that each record counts for itself. This relies on
        // forEachWord and findWords handing out the same record objects.
        dictionary.forEachWord([&](WordRecord& record) {
            if (const int score = pool.scoreOf(record); score > 0)
                expected[&record] = score;
        });
        std::map<const WordRecord*, int> listed;
        int previous = INT_MAX;
        for (const ScoredWord& word : found) {
            listed[word.record] = word.score;
            // Scores may repeat but never rise; the order among equal scores is left open.
            EXPECT_LE(word.score, previous);
            previous = word.score;
        }
        EXPECT_EQ(listed, expected);
        // A record listed twice would collapse into one map entry, and only the sizes would then
        // differ.
        EXPECT_EQ(listed.size(), found.size());
    }
}

}  // namespace
}  // namespace vellicor
