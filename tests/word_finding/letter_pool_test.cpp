// LetterPool: the worked examples of the letter pool, and the short ways of scoring (by the
// letters a word holds, by its key alone) against scoreOf over the whole shipped list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_lists.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

struct ScoreCase {
    const char* letters;
    const char* classes;
    const char* word;
    int score;
};

void PrintTo(const ScoreCase& c, std::ostream* out) {
    *out << c.word << " on " << c.letters << "/" << c.classes;
}

class PoolScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(PoolScore, TakesTheMostValuableTilesFirst) {
    const ScoreCase& c = GetParam();
    const LetterPool pool(c.letters, c.classes);
    const WordRecord word{std::string_view(c.word)};
    EXPECT_EQ(pool.scoreOf(word), c.score);
    EXPECT_EQ(pool.scoreByMask(word), c.score);
}

// The filler tiles (X, Z, Q...) are worth 2: letters a word does not use change nothing.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PoolScore,
    ::testing::Values(
        // C on class 2, A on class 1 and class 0, T on class 0.
        ScoreCase{"CAATXXXXXXXXXXXXXXXXXXXXX", "2100222222222222222222222", "cat", 3},
        // S on classes 2, 1, 0; A on class 2.
        ScoreCase{"SSSAXXXXXXXXXXXXXXXXXXXXX", "2102222222222222222222222", "sass", 5},
        ScoreCase{"SSSAXXXXXXXXXXXXXXXXXXXXX", "2102222222222222222222222", "ass", 5},
        // A single E: tree needs two, whatever the rest is worth.
        ScoreCase{"TREXXXXXXXXXXXXXXXXXXXXXX", "2222222222222222222222222", "tree", -1},
        // E on two class-2 tiles and one class-1 tile, used one to four times.
        ScoreCase{"EEEXXXXXXXXXXXXXXXXXXXXXX", "2212222222222222222222222", "e", 2},
        ScoreCase{"EEEXXXXXXXXXXXXXXXXXXXXXX", "2212222222222222222222222", "ee", 4},
        ScoreCase{"EEEXXXXXXXXXXXXXXXXXXXXXX", "2212222222222222222222222", "eee", 5},
        ScoreCase{"EEEXXXXXXXXXXXXXXXXXXXXXX", "2212222222222222222222222", "eeee", -1},
        // Spelled from class-0 tiles only: 0, which no search lists.
        ScoreCase{"CATXXXXXXXXXXXXXXXXXXXXXX", "0002222222222222222222222", "cat", 0},
        // Any class digit but '1' and '2' is class 0; a missing digit too.
        ScoreCase{"CAT", "7x ", "act", 0}, ScoreCase{"CAT", "2", "cat", 2},
        // Board letters in either case make the same pool.
        ScoreCase{"cAt", "211", "cat", 4},
        // A character no tile carries makes the word unusable, though its letters are there.
        ScoreCase{"CATS", "2222", "cat's", -1}, ScoreCase{"CATS", "2222", "Cats", 8},
        // A tile that is no letter gives nothing, and the later letters keep their own digits.
        ScoreCase{"C?AT", "1222", "cat", 5},
        ScoreCase{"C\xC3\x89"
                  "AT",
                  "1022", "cat", 5},
        // An empty pool spells nothing but the empty word.
        ScoreCase{"", "", "a", -1}, ScoreCase{"", "", "", 0}));

// Records that no dictionary line gives: counts that do not fit a byte, negative counts, counts
// that are no longer those of the text.
std::vector<WordRecord> unusualRecords() {
    std::vector<WordRecord> records;
    records.emplace_back(std::string(300, 'e'));
    records.emplace_back(std::string(256, 's') + "a");
    WordRecord renamed{std::string_view("tree")};
    renamed.setWord("zzz");
    records.push_back(renamed);
    // An archive with a negative count: it takes score away.
    std::vector<std::uint8_t> archive = WordRecord{std::string_view("ee")}.encode();
    archive.back() = 0x20;  // the count of 'z', 0, becomes -1
    records.push_back(*WordRecord::decode(archive));
    return records;
}

// Boards of real screenshots, and two made to hold many doubled and tripled letters.
const testing::Board kBoards[] = {
    {"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
    {"RPGABMWTEABORSOOTDOZLEXVJ", "1100011200121020021102111"},
    {"BNETSSKPCNSMTPHSNJTVFVPAA", "2002000202000112011221100"},
    {"FLHSOYKAMWFDRPVLLXXRADGGS", "0002012020201202010201200"},
    {"EEESSSAAATTTRRRNNNIIIOOOL", "2102102102102102102102102"},
    {"AABBCCDDEEFFGGHHIIKLMNOPS", "1212121212121212121212121"},
};

TEST(PoolShortWays, AgreeWithScoreOfOnEveryWordOfTheShippedList) {
    const auto bytes = readWordListFile(testing::shippedWordList());
    ASSERT_TRUE(bytes.has_value());
    std::vector<WordRecord> words = parseWordList(*bytes);
    ASSERT_EQ(words.size(), 274137u);
    for (WordRecord& unusual : unusualRecords()) {
        words.push_back(std::move(unusual));
    }
    for (const testing::Board& board : kBoards) {
        SCOPED_TRACE(board.letters);
        const LetterPool pool(board.letters, board.classes);
        const auto byKey = pool.keyScore();
        std::size_t spelled = 0;
        std::size_t byKeyChecked = 0;
        for (const WordRecord& word : words) {
            const std::int32_t score = pool.scoreOf(word);
            spelled += score >= 0 ? 1 : 0;
            ASSERT_EQ(pool.scoreByMask(word), score) << word.word();
            const std::uint64_t key = word.searchKey();
            // The mask and the key only ever reject words that cannot be spelled.
            if ((word.letterMask() & ~pool.poolMask()) != 0 ||
                (key & ~(pool.poolKey() | WordRecord::kTripleLetterBit)) != 0) {
                ASSERT_EQ(score, -1) << word.word();
            }
            if ((key & WordRecord::kTripleLetterBit) == 0) {
                ASSERT_EQ(byKey(key), score) << word.word();
                ++byKeyChecked;
            }
        }
        EXPECT_GT(spelled, 100u);  // the boards spell enough words for the comparison to bite
        EXPECT_GT(byKeyChecked, 200000u);
    }
}

}  // namespace
}  // namespace vellicor
