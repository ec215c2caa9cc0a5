// Word images: a dictionary that takes a list from its image holds and finds exactly what one
// that parses the list does, and any difference between list and image, or damage to the image,
// falls back to parsing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellicor/words/bundled_words.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/word_image.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

struct Board {
    const char* letters;
    const char* classes;
};

constexpr Board kBoards[] = {
    {"KEGCNTIEKDARRSLTYZPDCPKFT", "2021000001000012111011111"},
    {"OOYHDTUTACWBXUZASSLDONNLV", "0200002220022110212100221"},
    {"EEESSSAAATTTRRRNNNIIIOOOL", "2102102102102102102102102"},
    {"SSSAQQQQQQQQQQQQQQQQQQQQQ", "2102000000000000000000000"},
};

// Everything a record holds, in loading order.
std::vector<std::string> describe(Dictionary& dictionary) {
    std::vector<std::string> records;
    dictionary.forEachWord([&](WordRecord& record) {
        std::string text = record.word() + (record.isUsable() ? " usable" : " unusable");
        for (int k = 0; k < WordRecord::kLetters; ++k) {
            text += ' ' + std::to_string(record.letterCount(k));
        }
        records.push_back(std::move(text));
    });
    return records;
}

// The ranked words and their scores for each board, then the words it spells.
std::vector<std::vector<std::pair<std::string, int>>> searches(Dictionary& dictionary) {
    std::vector<std::vector<std::pair<std::string, int>>> all;
    for (const Board& board : kBoards) {
        const LetterPool pool(board.letters, board.classes);
        auto& rows = all.emplace_back();
        for (const ScoredWord& found : dictionary.findWords(pool)) {
            rows.emplace_back(found.record->word(), found.score);
        }
        // Every word the board spells, scoring or not, marked apart by a score of -1.
        for (const WordRecord* record : dictionary.spelledBy(pool)) {
            rows.emplace_back(record->word(), -1);
        }
    }
    return all;
}

// Search first, then look at every record: an image's records are made on first use, and both
// orders must give the same dictionary.
void expectSameDictionary(Dictionary& fromImage, Dictionary& parsed) {
    ASSERT_EQ(fromImage.size(), parsed.size());
    EXPECT_EQ(searches(fromImage), searches(parsed));
    EXPECT_EQ(describe(fromImage), describe(parsed));
    EXPECT_EQ(searches(fromImage), searches(parsed));
}

TEST(WordImage, BundledListFromItsImageIsTheParsedList) {
    testing::TempFolder folder;
    std::filesystem::create_symlink(testing::shippedWordList(), folder.path() / "en.txt");
    folder.write("more.txt", "zyzzyva\nquiz\n");  // a second list after the image's words
    std::vector<std::string> logged;
    Dictionary fromImage;
    fromImage.load(
        folder.path(), [&](const std::string& line) { logged.push_back(line); },
        bundledWordImage());
    Dictionary parsed;
    parsed.load(folder.path(), [&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(fromImage.size(), 274137u + 2u);
    expectSameDictionary(fromImage, parsed);
    EXPECT_TRUE(logged.empty());
}

// The image made of a list opens, says it is that list's, and holds what parsing the list gives.
void expectImageOpensAsItsList(const std::string& list) {
    const auto image = makeWordImage(list);
    ASSERT_TRUE(image.has_value()) << list.size() << " bytes";
    const auto opened = WordImage::open(*image);
    ASSERT_TRUE(opened.has_value()) << list.size() << " bytes";
    EXPECT_TRUE(opened->isImageOf(list));
    Dictionary fromImage;
    fromImage.appendImage(*opened);
    Dictionary parsed;
    ASSERT_TRUE(parsed.appendList(list));
    expectSameDictionary(fromImage, parsed);
}

TEST(WordImage, ListWithItsOddLinesFromItsImageIsTheParsedList) {
    const std::string list = std::string("\xEF\xBB\xBF") + "Cat\r\ndog\nx\n\nd\0g\n" +
                             std::string(300, 'a') + "\nsass\ncat\r";
    expectImageOpensAsItsList(list);
    EXPECT_FALSE(makeWordImage("cat\n\xFF\n").has_value());
}

// Lists of short words give their images the fewest bytes a word (its key and its line's end
// and little text): each image made opens and holds the parsed list.
TEST(WordImage, AnImageOfShortWordsOpensAsItsList) {
    const auto words = [](std::size_t count, std::size_t length, bool lastLineEnds) {
        std::string list;
        for (std::size_t i = 0; i < count; ++i)
            list += std::string(length, static_cast<char>('a' + i % 26)) + '\n';
        if (!lastLineEnds)
            list.pop_back();
        return list;
    };
    const std::string lists[] = {words(5000, 2, true), words(5000, 2, false), words(3000, 3, true),
                                 words(17, 2, true), words(1, 2, false)};
    for (const std::string& list : lists) {
        expectImageOpensAsItsList(list);
    }
}

// An image's records are made on first need and must never be made twice: results and played
// words point at them. Making every record grows the table that finds them many times over.
TEST(WordImage, AWordsRecordIsMadeOnceWhateverIsMadeAfterIt) {
    const auto opened = WordImage::open(bundledWordImage());
    ASSERT_TRUE(opened.has_value());
    Dictionary dictionary;
    dictionary.appendImage(*opened);
    const LetterPool pool(kBoards[0].letters, kBoards[0].classes);
    const std::vector<ScoredWord> first = dictionary.findWords(pool);
    ASSERT_FALSE(first.empty());
    std::set<const WordRecord*> every;
    dictionary.forEachWord([&](WordRecord& record) { every.insert(&record); });
    EXPECT_EQ(every.size(), dictionary.size());
    for (const ScoredWord& found : first) {
        EXPECT_TRUE(every.contains(found.record)) << found.record->word();
    }
    EXPECT_EQ(dictionary.findWords(pool), first);
}

// The one walk that finds a board's ranked words and every word it spells gives both lists as the
// two searches do, from an image whose records it is the first to make and from a parsed list.
// The boards have words that are spelled but score nothing and letters three times over.
TEST(WordImage, OneWalkFindsTheRankedWordsAndTheSpelledOnesOfTheTwoSearches) {
    const auto opened = WordImage::open(bundledWordImage());
    ASSERT_TRUE(opened.has_value());
    testing::TempFolder folder;
    std::filesystem::create_symlink(testing::shippedWordList(), folder.path() / "en.txt");
    Dictionary parsed;
    parsed.load(folder.path(), {});
    bool spelledButScoresNothing = false;
    for (const Board& board : kBoards) {
        SCOPED_TRACE(board.letters);
        const LetterPool pool(board.letters, board.classes);
        Dictionary fromImage;
        fromImage.appendImage(*opened);
        const Dictionary::Found first = fromImage.findWordsAndSpelled(pool);
        EXPECT_EQ(first.words, fromImage.findWords(pool));
        EXPECT_EQ(first.spelled, fromImage.spelledBy(pool));
        const Dictionary::Found again = parsed.findWordsAndSpelled(pool);
        EXPECT_EQ(again.words, parsed.findWords(pool));
        EXPECT_EQ(again.spelled, parsed.spelledBy(pool));
        ASSERT_EQ(first.spelled.size(), again.spelled.size());
        for (std::size_t i = 0; i < first.spelled.size(); ++i)
            EXPECT_EQ(first.spelled[i]->word(), again.spelled[i]->word());
        spelledButScoresNothing |= first.spelled.size() > first.words.size();
    }
    EXPECT_TRUE(spelledButScoresNothing);
}

// Every record is made only while no search has made an image's records in the order it needed
// them (results point at records, which never move), and nothing is appended after.
TEST(WordImage, EveryRecordIsMadeOnlyBeforeASearchMadeSomeAndNothingIsAppendedAfter) {
    const std::string list = "cat\ndog\nact\ntac\ngod\n";
    const auto image = makeWordImage(list);
    ASSERT_TRUE(image.has_value());
    const auto opened = WordImage::open(*image);
    ASSERT_TRUE(opened.has_value());
    const LetterPool pool("CATDOGQQQQQQQQQQQQQQQQQQQ", "0000000000000000000000000");
    struct Case {
        const char* name;
        bool parsed;    // the list parsed, its records made as it loads; else from its image
        bool searched;  // a search before every record is asked for
        bool made;      // makeEveryRecord's answer
    };
    const Case cases[] = {
        {"an image not searched yet", false, false, true},
        {"an image searched", false, true, false},
        {"a parsed list searched", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary dictionary;
        if (c.parsed) {
            ASSERT_TRUE(dictionary.appendList(list));
        } else {
            dictionary.appendImage(*opened);
        }
        const auto spelled = [&] {
            std::vector<std::string> words;
            for (const WordRecord* record : dictionary.spelledBy(pool))
                words.push_back(record->word());
            return words;
        };
        const std::vector<std::string> every{"cat", "dog", "act", "tac", "god"};
        if (c.searched) {
            EXPECT_EQ(spelled(), every);
        }
        EXPECT_EQ(dictionary.makeEveryRecord(), c.made);
        EXPECT_EQ(spelled(), every);
        EXPECT_EQ(describe(dictionary).size(), every.size());
        if (c.made) {
            EXPECT_THROW(dictionary.appendList("bird\n"), std::logic_error);
            EXPECT_THROW(dictionary.appendImage(*opened), std::logic_error);
            EXPECT_EQ(dictionary.size(), every.size());
        }
    }
}

// A list that is not the image's source, and an image that is not whole, are parsed instead.
struct Mismatch {
    const char* name;
    std::string list;                                     // the list in the folder
    std::function<void(std::vector<std::byte>&)> damage;  // done to the image of kSource
};

const std::string kSource = "cat\ndog\nbird\ntree\n";

void PrintTo(const Mismatch& c, std::ostream* out) {
    *out << c.name;
}

class ImageNotUsed : public ::testing::TestWithParam<Mismatch> {};

TEST_P(ImageNotUsed, TheListIsParsed) {
    const Mismatch& c = GetParam();
    std::vector<std::byte> image = *makeWordImage(kSource);
    c.damage(image);
    testing::TempFolder folder;
    folder.write("a.txt", c.list);
    std::vector<std::string> logged;
    Dictionary dictionary;
    dictionary.load(
        folder.path(), [&](const std::string& line) { logged.push_back(line); }, image);
    Dictionary parsed;
    ASSERT_TRUE(parsed.appendList(c.list));
    expectSameDictionary(dictionary, parsed);
    EXPECT_TRUE(logged.empty());
    // Damage that left the words alike would pass the comparison: the image must be refused.
    const auto opened = WordImage::open(image);
    EXPECT_TRUE(!opened || !opened->isImageOf(c.list));
}

void flip(std::vector<std::byte>& image, std::size_t at) {
    image[at] ^= std::byte{0x20};
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImageNotUsed,
    ::testing::Values(Mismatch{"same size other bytes", "cat\ndog\nbird\ntrue\n", [](auto&) {}},
                      Mismatch{"longer list", kSource + "fish\n", [](auto&) {}},
                      Mismatch{"magic damaged", kSource, [](auto& image) { flip(image, 0); }},
                      Mismatch{"version changed", kSource, [](auto& image) { flip(image, 16); }},
                      Mismatch{"a key damaged", kSource, [](auto& image) { flip(image, 64); }},
                      Mismatch{"the text damaged", kSource,
                               [](auto& image) { flip(image, image.size() - 2); }},
                      Mismatch{"cut short", kSource, [](auto& image) { image.pop_back(); }},
                      Mismatch{"empty", kSource, [](auto& image) { image.clear(); }}),
    [](const ::testing::TestParamInfo<Mismatch>& test) {
        std::string name;
        for (const char c : std::string(test.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// An image made from one list but naming another as its source (the header's source size and
// hash, bytes 24 to 39) stands in for that other list: proof that a matching list is not parsed.
TEST(WordImage, AListThatMatchesItsImageIsTakenFromTheImage) {
    const std::string named = "ant\nbee\n";
    std::vector<std::byte> image = *makeWordImage(kSource);
    const std::uint64_t size = named.size();
    const std::uint64_t hash = contentHash(named);
    std::memcpy(image.data() + 24, &size, sizeof size);
    std::memcpy(image.data() + 32, &hash, sizeof hash);
    testing::TempFolder folder;
    folder.write("a.txt", named);
    Dictionary dictionary;
    dictionary.load(folder.path(), {}, image);
    Dictionary source;
    ASSERT_TRUE(source.appendList(kSource));
    expectSameDictionary(dictionary, source);
}

TEST(WordImage, ChangedTextIsCaughtEvenWhenTheListMatches) {
    std::vector<std::byte> image = *makeWordImage(kSource);
    ASSERT_TRUE(WordImage::open(image).has_value());
    flip(image, image.size() - 2);  // "tree" becomes "trEe" in the image only
    EXPECT_FALSE(WordImage::open(image).has_value());
}

// A list on disk is hashed where it is mapped, half a megabyte at a time, each piece's pages let
// go once hashed. Lists around those pieces' ends: the file of an image's own list is its list,
// and a byte changed anywhere, in the last piece (whole or short) or in the first, is caught.
struct ListAroundPieces {
    const char* name;
    std::size_t size;
    std::ptrdiff_t changedAt;  // from the end when negative; none when 0 and unchanged
    bool unchanged;
};

constexpr std::size_t kPieceBytes = 512 * 1024;

const ListAroundPieces kListsAroundPieces[] = {
    {"one byte short of a piece", kPieceBytes - 1, 0, true},
    {"one piece", kPieceBytes, 0, true},
    {"one piece and a byte", kPieceBytes + 1, 0, true},
    {"three pieces and some", 3 * kPieceBytes + 777, 0, true},
    {"one piece, its last byte changed", kPieceBytes, -2, false},
    {"one piece and a byte, the last changed", kPieceBytes + 1, -2, false},
    {"three pieces and some, the last changed", 3 * kPieceBytes + 777, -2, false},
    {"three pieces and some, the first changed", 3 * kPieceBytes + 777, 1, false},
    {"three pieces and some, one in the second changed", 3 * kPieceBytes + 777,
     static_cast<std::ptrdiff_t>(kPieceBytes + 5), false},
};

// Lines of distinct lowercase words, exactly size bytes.
std::string listOfSize(std::size_t size) {
    std::string list;
    for (std::size_t n = 0; list.size() < size; ++n) {
        std::string word;
        for (std::size_t v = n + 26 * 26 * 26; v > 0; v /= 26)
            word += static_cast<char>('a' + v % 26);
        const std::size_t room = size - list.size();
        if (room < word.size() + 1 + 4)  // the last line takes what is left (at least "ab\n")
            word = std::string(room - 1, 'z');
        list += word + "\n";
    }
    return list;
}

class WordImageOfFile : public ::testing::TestWithParam<ListAroundPieces> {};

TEST_P(WordImageOfFile, IsItsListOnlyWhileEveryByteIsTheSame) {
    const ListAroundPieces& c = GetParam();
    const std::string list = listOfSize(c.size);
    ASSERT_EQ(list.size(), c.size);
    const std::optional<std::vector<std::byte>> image = makeWordImage(list);
    ASSERT_TRUE(image);
    const std::optional<WordImage> opened = WordImage::open(*image);
    ASSERT_TRUE(opened);
    std::string onDisk = list;
    if (!c.unchanged) {
        const std::size_t at = c.changedAt < 0
                                   ? onDisk.size() - static_cast<std::size_t>(-c.changedAt)
                                   : static_cast<std::size_t>(c.changedAt);
        onDisk[at] = onDisk[at] == 'q' ? 'r' : 'q';
    }
    testing::TempFolder folder;
    folder.write("words.txt", onDisk);
    EXPECT_EQ(opened->isImageOfFile(folder.path() / "words.txt"), c.unchanged);
    // Asked twice: the pages let go the first time are the file's still.
    EXPECT_EQ(opened->isImageOfFile(folder.path() / "words.txt"), c.unchanged);
    EXPECT_EQ(opened->isImageOf(onDisk), c.unchanged);
}

INSTANTIATE_TEST_SUITE_P(, WordImageOfFile, ::testing::ValuesIn(kListsAroundPieces),
                         [](const auto& test) {
                             std::string name;
                             for (const char c : std::string_view(test.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Warming a search's pages ahead (on the loader's thread, while the first picture is decoded)
// must change nothing a search finds: records that a search made before it keep their words and
// scores, and the searches after it find what a dictionary never warmed finds. A warm that
// wrote its pages (zeroed them, say) or dropped them would empty the records already made; one
// that lost track of them (a larger table of made records in place of a filled one) would make
// them again.
TEST(WordImage, WarmingASearchsPagesChangesNothingASearchFinds) {
    const auto opened = WordImage::open(bundledWordImage());
    ASSERT_TRUE(opened.has_value());
    struct Case {
        const char* name;
        bool searchedBefore;  // a search made records before the warm
        bool everyMade;       // makeEveryRecord before the warm
        bool stopped;         // stop set before the warm starts
    };
    const Case cases[] = {
        {"warmed before any search", false, false, false},
        {"warmed after a search made records", true, false, false},
        {"warmed with every record made", false, true, false},
        {"stopped at once", true, false, true},
    };
    using Found = std::vector<std::pair<std::string, std::int32_t>>;
    const auto wordsOf = [](const std::vector<ScoredWord>& words) {
        Found out;
        for (const ScoredWord& word : words)
            out.emplace_back(word.record->word(), word.score);
        return out;
    };
    for (const Board& board : kBoards) {
        const LetterPool pool(board.letters, board.classes);
        Dictionary plain;
        plain.appendImage(*opened);
        const Found expected = wordsOf(plain.findWords(pool));
        ASSERT_FALSE(expected.empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board.letters) + ", " + c.name);
            Dictionary warmed;
            warmed.appendImage(*opened);
            if (c.everyMade) {
                ASSERT_TRUE(warmed.makeEveryRecord());
            }
            std::vector<ScoredWord> before;
            if (c.searchedBefore) {
                before = warmed.findWords(pool);
            }
            const std::atomic<bool> stop = c.stopped;
            warmed.warmForSearch(stop);
            if (c.searchedBefore) {
                EXPECT_EQ(wordsOf(before), expected);  // the records made before are intact
            }
            const Dictionary::Found after = warmed.findWordsAndSpelled(pool);
            EXPECT_EQ(wordsOf(after.words), expected);
            if (c.searchedBefore) {
                EXPECT_EQ(after.words, before);  // the very records: none made again
            }
            EXPECT_EQ(after.spelled, warmed.spelledBy(pool));
        }
    }
}

}  // namespace
}  // namespace vellicor
