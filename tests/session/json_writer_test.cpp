// JsonWriter: the commas and brackets of nested values (the strings and numbers themselves are
// checked with the reports' formats).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "vellicor/session/json_writer.h"

namespace vellicor {
namespace {

// One layout to check. The name ends up in the test's own name, so it must be unique among the
// cases and made of letters and digits alone.
struct WriterCase {
    const char* name;
    std::function<void(JsonWriter&)> write;
    std::string expected;
};

class JsonWriterLayout : public ::testing::TestWithParam<WriterCase> {};

// Each case starts on a fresh writer, and the whole text is compared, so the space after each
// comma and colon counts too.
TEST_P(JsonWriterLayout, WritesTheLayoutOfTheToolsLines) {
    JsonWriter json;
    GetParam().write(json);
    EXPECT_EQ(json.text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonWriterLayout,
    ::testing::Values(
        WriterCase{"EmptyObjectAndArray",
                   [](JsonWriter& j) {
                       j.beginArray().beginObject().endObject().beginArray().endArray().endArray();
                   },
                   "[{}, []]"},
        WriterCase{"KeysAndValues",
                   [](JsonWriter& j) {
                       j.beginObject().key("a").value(1).key("b").value(true).key("c").null();
                       j.key("d").value("x").endObject();
                   },
                   R"({"a": 1, "b": true, "c": null, "d": "x"})"},
        // A key that needs an escape is known to when the program is compiled; still escaped.
        WriterCase{"EscapedKeys",
                   [](JsonWriter& j) {
                       j.beginObject().key("a\"b").value(1).key("c\\").value(2).endObject();
                   },
                   R"({"a\"b": 1, "c\\": 2})"},
        WriterCase{
            "NestedCommasStayAtTheirOwnDepth",
            [](JsonWriter& j) {
                j.beginObject().key("tiles").beginArray();
                j.beginObject().key("t").beginArray().value(1).value(2).endArray().endObject();
                j.beginObject().key("t").beginArray().endArray().endObject();
                j.endArray().key("n").value(std::size_t{3}).endObject();
            },
            R"({"tiles": [{"t": [1, 2]}, {"t": []}], "n": 3})"},
        WriterCase{"NoInfinityOrNaN",
                   [](JsonWriter& j) {
                       j.beginArray().value(std::numeric_limits<float>::infinity());
                       j.value(std::numeric_limits<float>::quiet_NaN()).endArray();
                   },
                   "[null, null]"},
        // A word's tiles as one piece: the commas inside it and after it as for any array.
        WriterCase{"SmallNumbersAtEveryWidth",
                   [](JsonWriter& j) {
                       const std::vector<std::uint8_t> tiles{0, 9, 10, 24, 99, 100, 255};
                       j.beginObject().key("none").smallNumbers({}).key("tiles");
                       j.smallNumbers(tiles).key("n").value(1).endObject();
                       j.beginArray().smallNumbers(tiles).smallNumbers({}).endArray();
                   },
                   R"({"none": [], "tiles": [0, 9, 10, 24, 99, 100, 255], "n": 1})"
                   "[[0, 9, 10, 24, 99, 100, 255], []]"},
        // Around the one- and two-digit numbers that tiles and their counts take.
        WriterCase{"IntsAtEveryWidth",
                   [](JsonWriter& j) {
                       j.beginArray().value(0).value(9).value(10).value(99).value(100).value(-1);
                       j.value(std::numeric_limits<int>::min());
                       j.value(std::numeric_limits<int>::max()).endArray();
                   },
                   "[0, 9, 10, 99, 100, -1, -2147483648, 2147483647]"},
        // A run writes one value from its pieces: its comma comes from the writer, a string in
        // it is escaped as value() escapes it, and true is not followed by false's last byte.
        WriterCase{
            "RunsAmongValues",
            [](JsonWriter& j) {
                const std::vector<std::uint8_t> tiles{3, 12, 255};
                j.beginArray().value(1);
                // Bounded as the report bounds its runs: the fixed pieces, then each value's most.
                JsonRun run = j.beginRun(sizeof(R"({"w": , "t": , "x": , "y": , "n": })") +
                                         JsonRun::mostString("a\"b\n") +
                                         JsonRun::mostSmallNumbers(tiles.size()) +
                                         2 * JsonRun::kMostTruth + JsonRun::kMostInt);
                run.raw("{\"w\": ").string("a\"b\n").raw(", \"t\": ");
                run.smallNumbers(tiles).raw(", \"x\": ").truth(true).raw(", \"y\": ");
                run.truth(false).raw(", \"n\": ").number(-7).raw("}");
                j.endRun(run);
                JsonRun empty = j.beginRun(JsonRun::mostSmallNumbers(0));
                j.endRun(empty.smallNumbers({})).value(2).endArray();
            },
            R"([1, {"w": "a\"b\n", "t": [3, 12, 255], "x": true, "y": false, "n": -7}, [], 2])"},
        // An evaluation and a time in six digits at most; a node count past 2^32 whole.
        WriterCase{"DoublesAndLargeCounts",
                   [](JsonWriter& j) {
                       j.beginArray().value(-3.25).value(0.1234567).value(103.0);
                       j.value(std::numeric_limits<double>::infinity());
                       j.value(5'000'000'000ULL).endArray();
                   },
                   "[-3.25, 0.123457, 103, null, 5000000000]"}),
    [](const auto& test) { return std::string(test.param.name); });

// A writer with a sink hands on the same text as one that holds it whole, in pieces no larger
// than its buffer unless one value alone is larger; nothing is lost or doubled where a piece ends.
struct SinkCase {
    const char* name;
    std::size_t values;      // strings written into one array
    std::size_t valueBytes;  // each this long
    char fill;               // each made of this byte ('"' to be escaped)
    std::size_t largestPiece;
};

void PrintTo(const SinkCase& test, std::ostream* out) {
    *out << test.name;
}

class JsonWriterSink : public ::testing::TestWithParam<SinkCase> {};

void writeValues(JsonWriter& json, const SinkCase& test) {
    json.beginObject().key("values").beginArray();
    for (std::size_t i = 0; i < test.values; ++i)
        json.value(std::string(test.valueBytes, test.fill)).value(static_cast<int>(i));
    json.endArray().endObject();
    json.endLine();
}

TEST_P(JsonWriterSink, HandsOnTheWholeTextInPieces) {
    JsonWriter whole;
    writeValues(whole, GetParam());
    std::vector<std::string> pieces;
    JsonWriter sunk([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    writeValues(sunk, GetParam());
    sunk.flush();
    std::string joined;
    std::size_t largest = 0;
    for (const std::string& piece : pieces) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
        largest = std::max(largest, piece.size());
    }
    EXPECT_EQ(joined, whole.text());
    EXPECT_LE(largest, GetParam().largestPiece);
    EXPECT_TRUE(sunk.text().empty());  // all handed on
}

constexpr std::size_t kBuffer = JsonWriter::kSinkBuffer;

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonWriterSink,
    ::testing::Values(SinkCase{"ShorterThanTheBuffer", 3, 5, 'a', kBuffer},
                      // Pieces of 5 bytes or so, ending on either side of the buffer's end.
                      SinkCase{"ManyBuffersOfSmallValues", 20000, 1, 'a', kBuffer},
                      SinkCase{"ValuesAcrossTheBuffersEnd", 100, kBuffer / 7, 'b', kBuffer},
                      // One value larger than the buffer: its piece holds it whole, escaped.
                      SinkCase{"AValueLargerThanTheBuffer", 2, kBuffer + 10, 'c', 3 * kBuffer},
                      SinkCase{"AnEscapedValueLargerThanTheBuffer", 2, kBuffer / 2 + 1, '"',
                               3 * kBuffer}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vellicor
