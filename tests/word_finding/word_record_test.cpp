// WordRecord: what a record holds once made from a word, what its counts answer, and its archive.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vellicor/words/word_record.h"

namespace vellicor {
namespace {

using Counts = std::map<char, int>;

// All 26 counts of record against the letters named in expected (the rest must be 0).
void expectCounts(const WordRecord& record, const Counts& expected) {
    // Walks all 26 letters instead of the expected ones, so a count that landed on a wrong letter
    // is found too. A key outside 'a' to 'z' in expected would never be looked up.
    for (int k = 0; k < WordRecord::kLetters; ++k) {
        const char letter = static_cast<char>('a' + k);
        const auto found = expected.find(letter);
        EXPECT_EQ(record.letterCount(k), found == expected.end() ? 0 : found->second)
            << "letter " << letter;
    }
}

// A case gives the text handed to the constructor, the text the record should then hold, and only
// the counts that are not 0.
struct MadeCase {
    const char* text;
    const char* word;
    Counts counts;
    bool usable;
};

// The quotes keep the case with the empty text visible in a report.
void PrintTo(const MadeCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class MadeRecord : public ::testing::TestWithParam<MadeCase> {};

TEST_P(MadeRecord, HoldsLowerCaseTextItsLetterCountsAndNoScore) {
    const MadeCase& c = GetParam();
    const WordRecord record{std::string_view(c.text)};
    EXPECT_EQ(record.word(), c.word);
    // Asked a second time, since reading the text must not change what the next read gives.
    EXPECT_EQ(record.word(), c.word);
    expectCounts(record, c.counts);
    EXPECT_EQ(record.score(), 0);  // a stray count would land next to the score
    EXPECT_EQ(record.isUsable(), c.usable);
    // The mask carries usability as a bit of its own, which must be set exactly when isUsable()
    // says no.
    EXPECT_EQ((record.letterMask() & WordRecord::kUnusableBit) != 0, !c.usable);
}

// AZaz covers both ends of both letter ranges. In the last case the bytes C3 89 stay as they are
// instead of becoming the lower-case C3 A9; the five ASCII letters after them are counted, yet the
// word is unusable.
INSTANTIATE_TEST_SUITE_P(
    Texts, MadeRecord,
    ::testing::Values(
        MadeCase{"Hello", "hello", {{'h', 1}, {'e', 1}, {'l', 2}, {'o', 1}}, true},
        MadeCase{"TREE", "tree", {{'t', 1}, {'r', 1}, {'e', 2}}, true},
        MadeCase{"tree", "tree", {{'t', 1}, {'r', 1}, {'e', 2}}, true}, MadeCase{"", "", {}, true},
        MadeCase{"AZaz", "azaz", {{'a', 2}, {'z', 2}}, true},
        // Outside 'a'..'z' after lower-casing: the word is unusable, its letters still counted,
        // and nothing outside the 26 counts changes.
        MadeCase{"don't", "don't", {{'d', 1}, {'o', 1}, {'n', 1}, {'t', 1}}, false},
        MadeCase{"cat\r", "cat\r", {{'c', 1}, {'a', 1}, {'t', 1}}, false},
        MadeCase{"R2D2", "r2d2", {{'r', 1}, {'d', 1}}, false},
        // The neighbours of the letter ranges: '@' '[' '`' '{' would index -33, -6, -1 and 26.
        MadeCase{"@[`{", "@[`{", {}, false},
        // Non-ASCII characters stay in the text as they are.
        MadeCase{"\xC3\x89"
                 "clair",
                 "\xC3\x89"
                 "clair",
                 {{'c', 1}, {'l', 1}, {'a', 1}, {'i', 1}, {'r', 1}},
                 false}));

// 300 does not fit a byte: a count kept in one would wrap to 300 - 256 = 44. The single b checks
// that the large count leaves its neighbour alone.
TEST(WordRecord, KeepsExactCountsOfALetterRepeatedMoreThan255Times) {
    const std::string text = std::string(300, 'A') + "b";
    const WordRecord record{text};
    expectCounts(record, {{'a', 300}, {'b', 1}});
    EXPECT_EQ(record.word(), std::string(300, 'a') + "b");

    // Copies own their counts: they outlive the original and an assigned-over record.
    WordRecord copy = record;
    // Starts with a count of its own, so the assignment has to replace it: a z left behind would
    // fail expectCounts below.
    WordRecord assigned{std::string_view("zz")};
    assigned = copy;
    {
        // The move empties copy into a record that dies with this block. If assigned shared counts
        // with either of them, the check after the block would no longer find its own.
        const WordRecord moved = std::move(copy);
        expectCounts(moved, {{'a', 300}, {'b', 1}});
    }
    expectCounts(assigned, {{'a', 300}, {'b', 1}});
}

// A word of 2^31 equal letters would need 2 GB to make; the counting step it takes is checked at
// the edge of the field instead: a wrapped count would be negative and fit every board.
TEST(WordRecord, ACountThatWouldPassItsFieldIsRefused) {
    constexpr std::int32_t kMax = INT32_MAX;
    // INT32_MAX - 1 is the last start that may still be counted up. At INT32_MAX the step answers
    // false and leaves the count as it was.
    for (const std::int32_t start : {0, kMax - 1, kMax}) {
        std::int32_t count = start;
        const bool counted = detail::countOneMore(count);
        EXPECT_EQ(counted, start != kMax) << start;
        EXPECT_EQ(count, counted ? start + 1 : start) << start;
    }
}

// Two records are asked because one has small counts and the other a count above 255, and the
// range of the index must hold for both.
TEST(WordRecord, LetterIndexOutsideTheAlphabetReadsZero) {
    const WordRecord all{std::string_view("abcdefghijklmnopqrstuvwxyz")};
    const WordRecord wide{std::string(260, 'z')};
    // -1 and 26 are the direct neighbours of the valid 0 to 25; the two extremes would catch index
    // arithmetic that overflows before the range is checked.
    for (const std::int32_t index : {-1, 26, 27, 100, INT_MIN, INT_MAX}) {
        EXPECT_EQ(all.letterCount(index), 0) << index;
        EXPECT_EQ(wide.letterCount(index), 0) << index;
    }
    EXPECT_EQ(all.letterCount(0), 1);
    EXPECT_EQ(all.letterCount(25), 1);
    EXPECT_EQ(wide.letterCount(25), 260);
}

// Counts decide, not order or mere presence: "tet" needs two t where tree has one, and "trees"
// needs an s. The empty word asks for nothing, so it is contained.
TEST(WordRecord, ContainsAnotherWhenItHasEachLetterAtLeastAsOften) {
    const WordRecord tree{std::string_view("tree")};
    const struct {
        const char* other;
        bool contained;
    } cases[] = {{"ret", true}, {"tree", true}, {"", true}, {"trees", false}, {"tet", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(tree.contains(WordRecord{std::string_view(c.other)}), c.contained) << c.other;
    }
}

// After setWord the counts and the mask still belong to the old text, so a record's word and
// counts may disagree. The archive tests below use this to show that counts are stored, not worked
// out from the text.
TEST(WordRecord, SetWordReplacesTheTextOnly) {
    WordRecord record{std::string_view("hello")};
    record.setWord("xyz");
    EXPECT_EQ(record.word(), "xyz");
    expectCounts(record, {{'h', 1}, {'e', 1}, {'l', 2}, {'o', 1}});
    EXPECT_EQ(record.letterMask(), WordRecord{std::string_view("hello")}.letterMask());
}

// --- archive ------------------------------------------------------------------------------

// Just enough CBOR to write archives by hand, well-formed or not.
struct Cbor {
    // The archive written so far. The calls append to it and return the builder, so they chain in
    // the order of the bytes, and nothing checks that the whole makes sense.
    std::vector<std::uint8_t> bytes;

    // Writes the start of a CBOR item: the major type in the top three bits, then the argument in
    // the low five or in the bytes that follow. head(5, 2) gives A2; head(4, 26) gives 98 1A, as
    // 26 no longer fits the first byte. There is no two-byte form here, so 300 takes four bytes,
    // which is valid but not the shortest.
    Cbor& head(int major, std::uint64_t argument) {
        const auto type = static_cast<std::uint8_t>(major << 5);
        if (argument < 24) {
            bytes.push_back(static_cast<std::uint8_t>(type | argument));
        } else if (argument <= 0xFF) {
            bytes.push_back(type | 24);
            bytes.push_back(static_cast<std::uint8_t>(argument));
        } else if (argument <= 0xFFFFFFFF) {
            bytes.push_back(type | 26);
            // CBOR puts the most significant byte first.
            for (int i = 3; i >= 0; --i) {
                bytes.push_back(static_cast<std::uint8_t>(argument >> (8 * i)));
            }
        } else {
            bytes.push_back(type | 27);
            for (int i = 7; i >= 0; --i) {
                bytes.push_back(static_cast<std::uint8_t>(argument >> (8 * i)));
            }
        }
        return *this;
    }
    // The length counts bytes, not characters, and the bytes are not checked, so a test can write
    // text that is not UTF-8.
    Cbor& text(std::string_view t) {
        head(3, t.size());
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    // CBOR stores a negative v as -1 - v under major type 1: -1 becomes 0, written 20, and
    // INT32_MIN becomes 2147483647. Written this way the subtraction cannot overflow, even for the
    // smallest 64-bit value.
    Cbor& integer(std::int64_t v) {
        return v >= 0 ? head(0, static_cast<std::uint64_t>(v))
                      : head(1, static_cast<std::uint64_t>(-1 - v));
    }
    // For bytes that head() does not produce, such as floats, indefinite lengths and reserved
    // heads.
    Cbor& raw(std::initializer_list<std::uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    // Items without an array head, so that a case can write the head itself and finish the array
    // with an item of another kind.
    Cbor& values(int n, std::int64_t value = 1) {
        for (int i = 0; i < n; ++i) {
            integer(value);
        }
        return *this;
    }
    // The head states the same n as the items that follow, so counts(25) is a well-formed array
    // that is merely too short for a record.
    Cbor& counts(int n, std::int64_t value = 1) {
        return head(4, static_cast<std::uint64_t>(n)).values(n, value);
    }
    // map {"word": word, "wertigkeit": score}
    Cbor& record(std::string_view word, std::int64_t score) {
        // Only the map: the letter counts are a second item after it, which the caller adds.
        return head(5, 2).text("word").text(word).text("wertigkeit").integer(score);
    }
};

// The archive holds the text, the score and the counts, but neither the usable flag nor the search
// key. Comparing those two shows that decode works them out again as the constructor did.
void expectSameRecord(const WordRecord& restored, const WordRecord& original) {
    EXPECT_EQ(restored.word(), original.word());
    EXPECT_EQ(restored.score(), original.score());
    for (int k = 0; k < WordRecord::kLetters; ++k) {
        EXPECT_EQ(restored.letterCount(k), original.letterCount(k)) << k;
    }
    EXPECT_EQ(restored.isUsable(), original.isUsable());
    EXPECT_EQ(restored.searchKey(), original.searchKey());
}

// Fixes the format byte by byte, which a round trip cannot do: encode and decode could change
// together and still agree.
TEST(WordArchive, WritesTheKeysThenTheCountsInThatOrder) {
    WordRecord record{std::string_view("ab")};
    record.setScore(3);
    Cbor expected;
    // The a and the b of the word; the loop adds the other 24 counts as zeros.
    expected.record("ab", 3).head(4, 26).integer(1).integer(1);
    for (int k = 2; k < 26; ++k) {
        expected.integer(0);
    }
    EXPECT_EQ(record.encode(), expected.bytes);
}

// The record with the extreme counts must stay last, because the round-trip test fetches it with
// back().
std::vector<WordRecord> recordsToArchive() {
    std::vector<WordRecord> records;
    WordRecord scored{std::string_view("hello")};
    scored.setScore(7);
    records.push_back(scored);
    WordRecord renamed{std::string_view("hello")};  // counts no longer those of the text
    renamed.setWord("xyz");
    renamed.setScore(-1);
    records.push_back(renamed);
    records.emplace_back(std::string_view(""));
    records.emplace_back(std::string_view("don't"));
    records.emplace_back(std::string(300, 'q'));
    // Counts no text would give, at the ends of the 32-bit range.
    Cbor extremes;
    // Three counts here and 23 from the loop, k = 3 to 25, make up the 26 that the array head
    // announces.
    extremes.record("odd", INT32_MIN).head(4, 26).integer(INT32_MIN).integer(INT32_MAX).integer(-1);
    for (int k = 3; k < 26; ++k) {
        extremes.integer(k);
    }
    records.push_back(*WordRecord::decode(extremes.bytes));
    return records;
}

TEST(WordArchive, RoundTripKeepsTextScoreAndCountsAsTheyWere) {
    for (const WordRecord& original : recordsToArchive()) {
        // Shortens the word of 300 letters in failure messages.
        SCOPED_TRACE(original.word().substr(0, 20));
        // If decode failed without giving a reason, the assertion below would print this word.
        std::string error = "untouched";
        const auto restored = WordRecord::decode(original.encode(), &error);
        ASSERT_TRUE(restored.has_value()) << error;
        expectSameRecord(*restored, original);
    }
    // Checked against the numbers themselves: had decode clipped the extremes when the original
    // was made, original and copy would still agree with each other.
    const auto odd = recordsToArchive().back();
    EXPECT_EQ(odd.letterCount(0), INT32_MIN);
    EXPECT_EQ(odd.letterCount(1), INT32_MAX);
    EXPECT_EQ(odd.letterCount(2), -1);
    EXPECT_EQ(odd.score(), INT32_MIN);
}

// The word of 42 bytes, the count of 40 and the score of 100000 do not fit the first byte of their
// items, so some cuts fall inside a head or a number and not only between items.
TEST(WordArchive, EveryTruncationIsAnErrorAndNoRecord) {
    WordRecord record{std::string(40, 'x') + "yz"};
    record.setScore(100000);
    const std::vector<std::uint8_t> whole = record.encode();
    // Runs from no bytes at all up to one byte short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::string error;
        const auto restored = WordRecord::decode({whole.data(), size}, &error);
        EXPECT_FALSE(restored.has_value()) << size;
        EXPECT_EQ(error, "The archive ends before the record is complete.") << size;
    }
}

// The error is the complete message, compared for equality, so a change of wording in decode has
// to be made here as well.
struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
};

std::vector<Malformed> malformedArchives() {
    // A complete, correct record, for the cases where only what comes after it is wrong.
    const auto valid = [] { return Cbor{}.record("cat", 3).counts(26); };
    std::vector<Malformed> cases;
    cases.push_back({"empty", {}, "The archive ends before the record is complete."});
    // An array stands where the map belongs, so decoding has to stop at the first item.
    cases.push_back({"array first", Cbor{}.counts(26).counts(26).bytes,
                     "The archive does not start with a map of \"word\" and \"wertigkeit\"."});
    cases.push_back(
        {"three entries",
         Cbor{}
             .head(5, 3)
             .text("word")
             .text("cat")
             .text("wertigkeit")
             .integer(1)
             .text("x")
             .integer(1)
             .counts(26)
             .bytes,
         "The archive's map has 3 entries; a record has 2, \"word\" and \"wertigkeit\"."});
    cases.push_back(
        {"word not text",
         Cbor{}.head(5, 2).text("word").integer(5).text("wertigkeit").integer(1).counts(26).bytes,
         "The archive's \"word\" is not a text string."});
    // Major type 2 is a byte string: the same three bytes as the text "cat", refused for their
    // type alone.
    cases.push_back({"word as bytes",
                     Cbor{}
                         .head(5, 2)
                         .text("word")
                         .head(2, 3)
                         .raw({'c', 'a', 't'})
                         .text("wertigkeit")
                         .integer(1)
                         .counts(26)
                         .bytes,
                     "The archive's \"word\" is not a text string."});
    // The length of 3 is right and FF occurs nowhere in UTF-8, so the encoding is the only thing
    // wrong.
    cases.push_back({"word not UTF-8",
                     Cbor{}
                         .record("c\xFF"
                                 "t",
                                 1)
                         .counts(26)
                         .bytes,
                     "The archive's \"word\" is not valid UTF-8."});
    cases.push_back(
        {"score not integer",
         Cbor{}.head(5, 2).text("word").text("cat").text("wertigkeit").text("3").counts(26).bytes,
         "The archive's \"wertigkeit\" is not an integer."});
    // F9 opens a half-precision float; a score has to be a CBOR integer, so any float is refused.
    cases.push_back({"score as float",
                     Cbor{}
                         .head(5, 2)
                         .text("word")
                         .text("cat")
                         .text("wertigkeit")
                         .raw({0xF9, 0x3C, 0x00})
                         .counts(26)
                         .bytes,
                     "The archive's \"wertigkeit\" is not an integer."});
    // 2147483648 is INT32_MAX + 1, the first value too large. The next case uses INT32_MIN - 1,
    // the first one too small.
    cases.push_back({"score too large", Cbor{}.record("cat", 2147483648LL).counts(26).bytes,
                     "The archive's \"wertigkeit\" lies outside the signed 32-bit range."});
    // 25 good counts come first, so the bad one is the last; messages number the counts from 1,
    // hence 26.
    cases.push_back({"count too small",
                     Cbor{}.record("cat", 1).head(4, 26).values(25).integer(-2147483649LL).bytes,
                     "The archive's letter count 26 lies outside the signed 32-bit range."});
    cases.push_back(
        {"key not text",
         Cbor{}.head(5, 2).integer(1).text("cat").text("wertigkeit").integer(1).counts(26).bytes,
         "The archive's map key is not a text string."});
    // The map has the right number of entries here and in the next case, so only a check of the
    // keys themselves can refuse it.
    cases.push_back(
        {"word twice",
         Cbor{}.head(5, 2).text("word").text("cat").text("word").text("dog").counts(26).bytes,
         "The archive's map holds a key other than one \"word\" and one "
         "\"wertigkeit\"."});
    cases.push_back(
        {"unknown key",
         Cbor{}.head(5, 2).text("word").text("cat").text("score").integer(1).counts(26).bytes,
         "The archive's map holds a key other than one \"word\" and one "
         "\"wertigkeit\"."});
    // The plain number 26 in place of an array of 26 counts.
    cases.push_back({"counts not array", Cbor{}.record("cat", 1).integer(26).bytes,
                     "The archive's letter counts are not an array."});
    cases.push_back({"25 counts", Cbor{}.record("cat", 1).counts(25).bytes,
                     "The archive holds 25 letter counts; a record has 26."});
    cases.push_back({"27 counts", Cbor{}.record("cat", 1).counts(27).bytes,
                     "The archive holds 27 letter counts; a record has 26."});
    // Four integers precede the text, so the message names count 5.
    cases.push_back({"count not integer",
                     Cbor{}
                         .record("cat", 1)
                         .head(4, 26)
                         .integer(1)
                         .integer(1)
                         .integer(1)
                         .integer(1)
                         .text("5")
                         .bytes,
                     "The archive's letter count 5 is not an integer."});
    cases.push_back(
        {"one byte after", valid().raw({0x00}).bytes, "The archive has 1 byte after the record."});
    // The second record takes 50 bytes: 1 for the map head, 5 and 4 for "word" and "dog", 11 and 1
    // for "wertigkeit" and its score, then 2 for the array head and 26 for the counts.
    cases.push_back({"a record after", valid().record("dog", 1).counts(26).bytes,
                     "The archive has 50 bytes after the record."});
    // BF opens a map without a stated length and FF closes it. That is legal CBOR with the content
    // of a record, refused for its form.
    cases.push_back({"indefinite map",
                     Cbor{}
                         .raw({0xBF})
                         .text("word")
                         .text("cat")
                         .text("wertigkeit")
                         .integer(1)
                         .raw({0xFF})
                         .counts(26)
                         .bytes,
                     "The archive uses an indefinite length, which a record never has."});
    // 1C is major type 0 with the additional information 28, a value CBOR reserves.
    cases.push_back(
        {"reserved head", Cbor{}.raw({0x1C}).bytes, "The archive holds a malformed data item."});
    // The length is the largest 64-bit number, so adding it to a position would wrap round; it has
    // to be held against the bytes that remain.
    cases.push_back({"text longer than archive",
                     Cbor{}.head(5, 2).text("word").head(3, 0xFFFFFFFFFFFFFFFFull).bytes,
                     "The archive ends before the record is complete."});
    return cases;
}

// Each archive is decoded with and without a place for the message, because refusing it must not
// depend on the caller asking why.
TEST(WordArchive, MalformedArchivesAreAClearErrorAndNoRecord) {
    for (const Malformed& c : malformedArchives()) {
        std::string error;
        EXPECT_FALSE(WordRecord::decode(c.bytes, &error).has_value()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_FALSE(WordRecord::decode(c.bytes).has_value()) << c.name;  // no error wanted
    }
}

}  // namespace
}  // namespace vellicor
