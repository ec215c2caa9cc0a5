// Word lists: which lines become records, and which files of a folder are lists.

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/words/dictionary.h"
#include "vellicor/words/word_lists.h"
#include "word_finding_support.h"

namespace vellicor {
namespace {

struct ListCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
};

// gtest picks this up to describe a failing parameter, so the report shows the case's name instead
// of its raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListLines : public ::testing::TestWithParam<ListCase> {};

// A list that is refused as a whole yields no records, so those cases expect an empty vector, the
// same as a list without usable lines.
TEST_P(ListLines, BecomeRecordsInOrder) {
    const ListCase& c = GetParam();
    std::vector<std::string> words;
    for (const WordRecord& record : parseWordList(c.bytes)) {
        words.push_back(record.word());
    }
    EXPECT_EQ(words, c.words);
}

// A line needs two code units after its ending is removed. In "cat\r\r\nx\r\n" the line feed ends
// the line and one carriage return goes with it, which leaves "cat\r"; "x\r\n" shrinks to one unit
// and is passed over.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListLines,
    ::testing::Values(
        ListCase{"short lines passed over", "cat\ndog\n\nx\nbird\n", {"cat", "dog", "bird"}},
        ListCase{"last line without line feed", "cat\ndog", {"cat", "dog"}},
        ListCase{"lower-cased", "Cat\nDOG\n", {"cat", "dog"}},
        ListCase{"duplicates kept", "cat\ncat\n", {"cat", "cat"}},
        ListCase{"carriage returns", "cat\r\ndog\r\n", {"cat", "dog"}},
        ListCase{"one carriage return dropped", "cat\r\r\nx\r\n", {"cat\r"}},
        ListCase{"carriage return ends the list", "cat\r", {"cat"}},
        ListCase{"CR LF list without its last line feed", "dog\r\ncat\r", {"dog", "cat"}},
        ListCase{"byte-order mark",
                 "\xEF\xBB\xBF"
                 "cat\ndog\n",
                 {"cat", "dog"}},
        ListCase{"byte-order mark alone", "\xEF\xBB\xBF\n", {}},
        ListCase{"mark not at the start",
                 "cat\n\xEF\xBB\xBF"
                 "dog\n",
                 {"cat",
                  "\xEF\xBB\xBF"
                  "dog"}},
        // Lengths in UTF-16 code units: one per character, two above U+FFFF.
        ListCase{"code units",
                 "\xC3\xA9\n\xE2\x82\xAC\n\xF0\x9F\x98\x80\na\xE2\x82\xAC\nab\n",
                 {"\xF0\x9F\x98\x80", "a\xE2\x82\xAC", "ab"}},
        // Not UTF-8: no record at all, not even from the good lines.
        ListCase{"stray byte", "cat\n\xFF\ndog\n", {}},
        ListCase{"overlong slash", "cat\n\xC0\xAF\n", {}},
        ListCase{"surrogate", "cat\n\xED\xA0\x80\n", {}},
        ListCase{"above U+10FFFF", "cat\n\xF4\x90\x80\x80\n", {}},
        ListCase{"cut character", "cat\n\xE2\x82", {}}, ListCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<ListCase>& test) {
        // gtest accepts only letters, digits and underscores in these names and needs them to be
        // unique, so two cases must not differ in punctuation alone.
        std::string name;
        for (const char c : std::string(test.param.name)) {
            // The cast matters because isalnum is undefined for a negative char.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A list large enough to be parsed in slices on several threads gives the records, in the order,
// that one pass over the whole list gives, whatever line falls at a slice's edge.
TEST(Dictionary, ParsesALargeListInSlicesAsInOnePass) {
    const std::string_view kinds[] = {"cat\n",
                                      "Dog\r\n",
                                      "\n",
                                      "x\n",
                                      "\xEF\xBB\xBF"
                                      "bom\n",
                                      "d\0g\n",
                                      "\xC3\xA9t\xC3\xA9\n",
                                      "ab\r\r\n"};
    // This mark opens the list and is dropped, while the marks before "bom" further on are part of
    // their words. A slice that happens to begin at one of those must keep it.
    std::string list = "\xEF\xBB\xBF";
    // The i / 5 term shifts the cycle of eight kinds: i = 0 to 5 picks 0, 7, 6, 5, 4, 4. The line
    // kinds therefore do not fall at evenly repeating places.
    for (std::size_t i = 0; list.size() < 3 * 1024 * 1024; ++i) {
        list += kinds[(i * 7 + i / 5) % std::size(kinds)];
        // The running number makes these lines differ from one another, so a slice that is lost,
        // repeated or out of place shows in the comparison.
        list += std::to_string(i) + "w\n";
    }
    // The list ends without a line feed, so the last slice has to drop a closing carriage return
    // by itself.
    list += "last\r";
    std::vector<std::string> expected;
    for (const WordRecord& record : parseWordList(list)) {
        expected.push_back(record.word());
    }
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.appendList(list));
    std::vector<std::string> words;
    dictionary.forEachWord([&words](WordRecord& record) { words.push_back(record.word()); });
    // Stops here when the counts differ, before the long comparison and before back() is asked of
    // what could be an empty vector.
    ASSERT_EQ(words.size(), expected.size());
    EXPECT_EQ(words, expected);
    EXPECT_EQ(words.back(), "last");
}

// The ending is matched with its case and its dot: A.TXT, c.Txt and plain txt are left out, as is
// a name that goes on after .txt.
TEST(WordListFiles, AreTheRegularFilesEndingInTxtByName) {
    testing::TempFolder folder;
    for (const char* name : {"b.txt", "a.txt", "A.TXT", "c.Txt", "words.txt.bak", "txt", "z.txt"}) {
        folder.write(name, "cat\n");
    }
    std::filesystem::create_directory(folder.path() / "d.txt");
    folder.write("d.txt/e.txt", "dog\n");

    std::vector<std::string> names;
    for (const auto& file : wordListFiles(folder.path())) {
        // The nested e.txt would have d.txt as its parent, so this shows that subfolders are not
        // entered.
        EXPECT_EQ(file.parent_path(), folder.path());
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "z.txt"}));
    // A folder that does not exist gives an empty result, not an exception.
    EXPECT_TRUE(wordListFiles(folder.path() / "missing").empty());
}

TEST(WordListFiles, ReadWholeOrNotAtAll) {
    testing::TempFolder folder;
    // The explicit length 4 keeps the zero byte, which would otherwise end the literal. The file
    // is 100000 + 4 + 7 = 100011 bytes and has no final line feed, so a read that stops at a zero
    // byte or loses the tail is noticed.
    const std::string bytes = std::string(100000, 'a') + std::string("\n\0b\n", 4) + "ccccccc";
    folder.write("big.txt", bytes);
    // An empty optional never equals a string, so a failed read fails here without being
    // dereferenced.
    EXPECT_EQ(readWordListFile(folder.path() / "big.txt"), bytes);
    EXPECT_FALSE(readWordListFile(folder.path() / "missing.txt").has_value());
}

// A list is read up to the cap and not a byte past it; the reason names what is wrong.
TEST(WordListFiles, LargerThanTheCapIsNotReadAndSaysWhy) {
    testing::TempFolder folder;
    struct SizeCase {
        std::uintmax_t size;
        bool read;
    };
    // The cap itself is still read and one byte more is not. The last size, 200 * 2^30 bytes, does
    // not fit 32 bits, so a size cut to that width would go wrong here.
    for (const SizeCase c :
         {SizeCase{kWordListByteLimit, true}, SizeCase{kWordListByteLimit + 1, false},
          SizeCase{std::uintmax_t{200} << 30, false}}) {
        const auto file = folder.path() / "list.txt";
        // resize_file needs an existing file, and each round starts again from an empty one.
        folder.write("list.txt", "");
        std::filesystem::resize_file(file, c.size);  // sparse: no disk is used
        // Declared inside the loop so that a message left from one size cannot satisfy the check
        // of the next.
        std::string problem;
        const auto bytes = readWordListFile(file, &problem);
        EXPECT_EQ(bytes.has_value(), c.read) << c.size;
        if (c.read) {
            EXPECT_EQ(bytes->size(), c.size);
            EXPECT_TRUE(problem.empty()) << problem;
        } else {
            EXPECT_NE(problem.find("64 MB"), std::string::npos) << problem;
        }
    }
    std::string problem;
    EXPECT_FALSE(readWordListFile(folder.path() / "missing.txt", &problem).has_value());
    EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;
}

}  // namespace
}  // namespace vellicor
