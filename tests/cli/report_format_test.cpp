// The report formatters on inputs the tool cannot easily be made to produce: text that is not
// UTF-8, terminal colours, word columns.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

#include "text_report.h"
#include "vellicor/session/json_writer.h"
#include "vellicor/session/typed_board.h"

namespace vellicor {
namespace {

// One input of raw bytes and the exact JSON expected for it, surrounding quotes included.
struct JsonStringCase {
    const char* name;
    std::string text;
    std::string json;

    // GoogleTest finds this by argument-dependent lookup and prints the name, so the invalid bytes
    // in text stay out of the test log.
    friend void PrintTo(const JsonStringCase& c, std::ostream* os) { *os << c.name; }
};

class JsonString : public ::testing::TestWithParam<JsonStringCase> {};

TEST_P(JsonString, EscapesAndStaysValid) {
    const JsonStringCase& c = GetParam();
    std::string json;
    appendJsonString(json, c.text);
    EXPECT_EQ(json, c.json);
    QJsonParseError error{};
    // QJsonDocument takes an array or object as its root, so the bare string is wrapped in
    // brackets before Qt parses it.
    QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonString,
    ::testing::Values(
        JsonStringCase{"Plain", "shot.png", "\"shot.png\""},
        JsonStringCase{"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")"},
        JsonStringCase{"ControlCharacters", "\n\t\r\b\f\x01\x1f\x7f",
                       R"("\n\t\r\b\f\u0001\u001f\u007f")"},
        JsonStringCase{"NulInside", std::string("a\0b", 3), R"("a\u0000b")"},
        JsonStringCase{"Utf8Kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        JsonStringCase{"StrayContinuationByte", "a\x80z", R"("a\ufffdz")"},
        JsonStringCase{"InvalidLeadBytes", "\xff\xfe\xc0\xc1", R"("\ufffd\ufffd\ufffd\ufffd")"},
        JsonStringCase{"OverlongSlash", "\xc0\xaf", R"("\ufffd\ufffd")"},
        JsonStringCase{"OverlongThreeBytes", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
        JsonStringCase{"Surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        JsonStringCase{"BeyondUnicode", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        JsonStringCase{"CutShortAtTheEnd", "ab\xe2\x82", R"("ab\ufffd\ufffd")"},
        JsonStringCase{"CutShortBeforeAscii", "\xe2\x82z", R"("\ufffd\ufffdz")"}),
    [](const auto& row) { return std::string(row.param.name); });

// Nine significant digits are enough to read any float back exactly, which is why 0.6f shows as
// 0.600000024. Trailing zeros are dropped, so 1.0f is just 1.
TEST(JsonNumber, NineSignificantDigitsOfTheFloat) {
    const std::vector<std::pair<float, std::string>> cases{
        {0.0f, "0"},
        {1.0f, "1"},
        {247.0f / 255.0f, "0.968627453"},
        {1.0f / 255.0f, "0.00392156886"},
        {102.0f / 255.0f, "0.400000006"},
        {0.6f, "0.600000024"},
    };
    for (const auto& [value, text] : cases) {
        JsonWriter json;
        json.value(value);
        EXPECT_EQ(json.text(), text);
    }
}

// Builds a report without running the tool, taking each tile's fill from typedBoard. values needs
// a digit for every one of the kTiles tiles, since it is indexed unchecked, and letters must not
// be longer than that. Tiles start out confident; words are left for the caller to add.
BoardReport typedReport(const std::string& letters, const std::string& values) {
    std::array<int, kTiles> classes{};
    for (std::size_t i = 0; i < classes.size(); ++i)
        classes[i] = values[i] - '0';
    const reading::Board board = typedBoard(letters, classes);
    BoardReport report;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        report.tiles.push_back({std::string(1, letters[i]), board.tiles[i].fill, classes[i],
                                std::nullopt, false, true});
    }
    return report;
}

TEST(TextReport, ColoursTilesOnlyWhenAsked) {
    BoardReport report = typedReport("ABCDEFGHIJKLMNOPQRSTUVWXY", "2100000000000000000000000");
    // Only the colour changes; the tile keeps class 0.
    report.tiles[2].color = {0, 162.0f / 255.0f, 253.0f / 255.0f, 1};  // a protected tile
    report.words = {{"cab", 3}};
    report.wordsFound = 1;

    const std::string plain = textReport(report, {false, 80});
    // Every terminal colour sequence starts with the escape byte, so its absence proves that the
    // text is plain.
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_NE(plain.find("  A2 B1 C0 D0 E0\n  F0 G0"), std::string::npos) << plain;

    const std::string colored = textReport(report, {true, 80});
    // Light red and light grey tiles with dark letters, the dark blue one with light letters.
    EXPECT_NE(colored.find("\x1b[48;2;247;153;141m\x1b[30m A2 \x1b[0m"), std::string::npos);
    EXPECT_NE(colored.find("\x1b[48;2;233;232;228m\x1b[30m B1 \x1b[0m"), std::string::npos);
    // 48;2 sets the background from red, green and blue bytes, 97 and 30 choose a light or dark
    // letter, and 0 resets both. C0 and D0 share class 0 yet differ in letter shade, so the shade
    // must follow the fill and not the class.
    EXPECT_NE(colored.find("\x1b[48;2;0;162;253m\x1b[97m C0 \x1b[0m"), std::string::npos);
    EXPECT_NE(colored.find("\x1b[48;2;119;200;245m\x1b[30m D0 \x1b[0m"), std::string::npos);
}

// One unsure tile widens the cells of the whole board: the others get a space where it has its
// question mark, except at the end of a line, where nothing is padded.
TEST(TextReport, MarksTheTilesReadWithoutConfidenceAndKeepsTheColumns) {
    const struct {
        std::vector<std::size_t> unsure;
        const char* firstRows;  // the board's first two rows as printed
        bool legend;
    } cases[] = {
        {{}, "  A1 B1 C1 D1 E1\n  F1 G1 H1 I1 J1\n", false},
        {{1}, "  A1  B1? C1  D1  E1\n  F1  G1  H1  I1  J1\n", true},
        {{4, 9}, "  A1  B1  C1  D1  E1?\n  F1  G1  H1  I1  J1?\n", true},
    };
    for (const auto& c : cases) {
        BoardReport report = typedReport("ABCDEFGHIJKLMNOPQRSTUVWXY", std::string(25, '1'));
        for (const std::size_t tile : c.unsure) {
            report.tiles[tile].confident = false;
        }
        const std::string text = textReport(report, {false, 80});
        // The board must start at offset 12, directly after the heading line.
        EXPECT_EQ(text.find(c.firstRows), std::string("typed board\n").size()) << text;
        EXPECT_EQ(text.find("? read without confidence") != std::string::npos, c.legend) << text;
        // Only the second case marks B1, so the coloured report must show its question mark there
        // and in no other case.
        EXPECT_EQ(textReport(report, {true, 80}).find(" B1? ") != std::string::npos,
                  c.unsure == std::vector<std::size_t>{1});
    }
}

// Words run down the first column, then the next, and no line is wider than asked.
TEST(TextReport, WordColumnsReadDownwardsInRankOrder) {
    BoardReport report = typedReport("ABCDEFGHIJKLMNOPQRSTUVWXY", std::string(25, '1'));
    // The word carries its rank, so the printed table can be traced back: rank 9 gives 9 % 7 + 1 =
    // 3 x's, hence wxxx9 with score 91. Uneven word lengths and scores from 100 down to 78 vary
    // the width of the entries.
    for (int rank = 0; rank < 23; ++rank) {
        const std::string word =
            "w" + std::string(static_cast<std::size_t>(rank % 7 + 1), 'x') + std::to_string(rank);
        report.words.push_back({word, 100 - rank});
    }
    // More words found than listed makes the heading say "best 23 of 30".
    report.wordsFound = 30;

    for (const int width : {20, 40, 80, 200}) {
        const std::string text = textReport(report, {false, width});
        const std::size_t header = text.find("best 23 of 30 words");
        ASSERT_NE(header, std::string::npos) << text;
        std::vector<std::vector<int>> table;  // the ranks on each line of the word table
        std::size_t start = text.find('\n', header) + 1;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            EXPECT_LE(line.size(), static_cast<std::size_t>(width)) << line;
            std::vector<int> ranks;
            // Group 1 is the score and group 3 the rank; the letters between them keep the two
            // numbers apart.
            const std::regex cell("(\\d+) w(x+)(\\d+)");
            for (auto it = std::sregex_iterator(line.begin(), line.end(), cell);
                 it != std::sregex_iterator(); ++it) {
                const int rank = std::stoi((*it)[3]);
                EXPECT_EQ(std::stoi((*it)[1]), 100 - rank);
                ranks.push_back(rank);
            }
            table.push_back(ranks);
            start = end + 1;
        }
        ASSERT_FALSE(table.empty());
        std::vector<int> downwards;
        // Reads the table back column by column. The first line has an entry in every column,
        // while lower lines may lack the last one: 23 words on 8 lines put ranks 0, 8 and 16 on
        // the first line but only 7 and 15 on the eighth.
        for (std::size_t column = 0; column < table.front().size(); ++column) {
            for (const std::vector<int>& line : table) {
                if (column < line.size())
                    downwards.push_back(line[column]);
            }
        }
        std::vector<int> ranked(23);
        for (int rank = 0; rank < 23; ++rank)
            ranked[static_cast<std::size_t>(rank)] = rank;
        // A word that is missing, repeated or out of order makes this comparison fail.
        EXPECT_EQ(downwards, ranked) << text;
        // Narrow reports may use a single column: the longest entries, such as "80 wxxxxxxx20",
        // take 13 characters, so two cannot share a line of 20.
        if (width >= 80) {
            EXPECT_GT(table.front().size(), 1u) << "one column where more fit: " << text;
        }
    }
}

}  // namespace
}  // namespace vellicor
