#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "screenshot_painter.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {
namespace {

using testing::kRulePatterns;
using testing::Rgba;
using testing::ScreenshotPainter;

const DeviceProfile kScale2{320, 568, 2};
const DeviceProfile kScale1{320, 568, 1};
constexpr Point kField{100, 200};

std::string_view patternOf(int rule) {
    return kRulePatterns.at(static_cast<std::size_t>(rule - 1)).probes;
}

// A blank tile with the probes of one tile painted from pattern, read back by the recogniser.
char readPattern(std::string_view pattern, char untested = 'L',
                 const DeviceProfile& profile = kScale2) {
    ScreenshotPainter picture(profile, 400, 400);
    picture.paintProbes(kField, pattern, untested);
    const ImageView view = picture.view();
    return readLetterAt(kField, &view, profile.scale);
}

// What the rules say of a tile painted from pattern: the states are read back from the painted
// pixels (so that probes 5 and 7, which share a point, agree), then matched in rule order.
char expectedLetter(std::string_view pattern, char untested) {
    ScreenshotPainter picture(kScale2, 400, 400);
    picture.paintProbes(kField, pattern, untested);
    std::array<bool, 20> dark{};
    for (int probe = 1; probe <= 20; ++probe) {
        const Point p = picture.probePoint(kField, probe);
        dark[static_cast<std::size_t>(probe - 1)] =
            picture.pixel(static_cast<int>(p.x), static_cast<int>(p.y) - 1) == picture.ink;
    }
    for (const auto& rule : kRulePatterns) {
        bool fits = true;
        for (std::size_t i = 0; i < 20 && fits; ++i) {
            if (rule.probes[i] == 'D')
                fits = dark[i];
            if (rule.probes[i] == 'L')
                fits = !dark[i];
        }
        if (fits)
            return rule.letter;
    }
    return 'G';
}

TEST(LetterRules, CoreTableMatchesTheTranscription) {
    const auto rules = letterRules();
    ASSERT_EQ(rules.size(), kRulePatterns.size());
    for (std::size_t r = 0; r < rules.size(); ++r) {
        SCOPED_TRACE("rule " + std::to_string(r + 1));
        EXPECT_EQ(rules[r].letter, kRulePatterns[r].letter);
        std::string cells;
        for (const ProbeRequirement requirement : rules[r].probes) {
            cells.push_back(static_cast<char>(requirement));
        }
        EXPECT_EQ(cells, kRulePatterns[r].probes);
    }
}

TEST(LetterRules, ProbeOffsetsLandWhereThePainterPaints) {
    const auto offsets = probeOffsets();
    const ScreenshotPainter picture(kScale2, 1, 1);
    for (int probe = 1; probe <= kProbeCount; ++probe) {
        SCOPED_TRACE("probe " + std::to_string(probe));
        const ProbeOffset& offset = offsets[static_cast<std::size_t>(probe - 1)];
        const Point painted = picture.probePoint(kField, probe);
        EXPECT_EQ(kField.x + static_cast<float>(2 * offset.x), painted.x);
        EXPECT_EQ(kField.y + static_cast<float>(2 * offset.y), painted.y);
    }
}

// Each rule's own pattern, with its untested probes painted light and then dark, reads as the
// first rule that fits it.
class RulePatternTest : public ::testing::TestWithParam<int> {};

TEST_P(RulePatternTest, ReadsAsTheFirstRuleThatFits) {
    const int rule = GetParam();
    const std::string_view pattern = patternOf(rule);
    SCOPED_TRACE(std::string(pattern));
    // Untested probes light leave every rule its own letter: no earlier rule fits.
    EXPECT_EQ(readPattern(pattern, 'L'), kRulePatterns[static_cast<std::size_t>(rule - 1)].letter);
    EXPECT_EQ(readPattern(pattern, 'D'), expectedLetter(pattern, 'D'));
}

INSTANTIATE_TEST_SUITE_P(
    AllRules, RulePatternTest, ::testing::Range(1, 27), [](const auto& tested) {
        return "Rule" + std::to_string(tested.param) + "_" +
               kRulePatterns[static_cast<std::size_t>(tested.param - 1)].letter;
    });

TEST(LetterRecognizer, PaintedLettersReadBack) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        ScreenshotPainter picture(kScale2);
        picture.paintTile(12, testing::kUnclaimed);
        picture.paintLetter(12, letter);
        const ImageView view = picture.view();
        EXPECT_EQ(readLetterAt(picture.tileReferencePoint(12), &view, 2), letter);
    }
}

struct OrderCase {
    const char* name;
    std::string_view pattern;  // untested probes light
    char letter;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class RuleOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RuleOrderTest, EarlierRuleWins) {
    EXPECT_EQ(readPattern(GetParam().pattern), GetParam().letter);
}

INSTANTIATE_TEST_SUITE_P(WhereTwoFit, RuleOrderTest,
                         ::testing::Values(OrderCase{"AllDarkIsW", "DDDDDDDDDDDDDDDDDDDD", 'W'},
                                           OrderCase{"AllLightIsG", "LLLLLLLLLLLLLLLLLLLL", 'G'},
                                           OrderCase{"IDoesNotLookAtProbe18",
                                                     "LDLLLLLDLLLLLLLLLDLL", 'I'},
                                           OrderCase{"UBeforeV", "LLLLLDLDLLDLLDDLDLLL", 'U'},
                                           OrderCase{"WBeforeF", "DDDDDLDLDDDDDLLLLLLL", 'W'},
                                           OrderCase{"VBeforeB", "LLLLLDLDDDDDDDDDLLLL", 'V'},
                                           OrderCase{"YBeforeL", "LLLLLDLDDDDLLDLLLDLL", 'Y'}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Rule 13 once asked probe 4 to be light, but the U glyph covers probe 4's
// point: a real U has it dark and must still read as U, not fall through to G.
TEST(LetterRecognizer, UReadsWithProbe4Dark) {
    const std::string_view asFirstWritten = "LLLLLDLDLLDLLDDLD---";
    std::string realU(asFirstWritten);
    realU[3] = 'D';
    for (const char untested : {'L', 'D'}) {
        EXPECT_EQ(readPattern(asFirstWritten, untested), 'U');
        EXPECT_EQ(readPattern(realU, untested), 'U');
    }
}

struct DarkCase {
    Rgba probe;
    char letter;  // 'W' when all 20 probes count as dark, 'G' when all light
};

void PrintTo(const DarkCase& c, std::ostream* out) {
    *out << '(' << int{c.probe.red} << ' ' << int{c.probe.green} << ' ' << int{c.probe.blue} << ' '
         << int{c.probe.alpha} << ')';
}

class DarkTestTest : public ::testing::TestWithParam<DarkCase> {};

TEST_P(DarkTestTest, DarkMeansEveryColourByteAtMost76) {
    ScreenshotPainter picture(kScale2, 400, 400);
    picture.ink = GetParam().probe;
    picture.paintProbes(kField, "DDDDDDDDDDDDDDDDDDDD");
    const ImageView view = picture.view();
    EXPECT_EQ(readLetterAt(kField, &view, 2), GetParam().letter);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DarkTestTest,
    ::testing::Values(DarkCase{{76, 76, 76, 255}, 'W'}, DarkCase{{77, 76, 76, 255}, 'G'},
                      DarkCase{{76, 77, 76, 255}, 'G'}, DarkCase{{76, 76, 77, 255}, 'G'},
                      // alpha is not looked at
                      DarkCase{{76, 76, 76, 0}, 'W'}, DarkCase{{0, 0, 0, 0}, 'W'},
                      DarkCase{{200, 200, 200, 10}, 'G'}));

TEST(LetterRecognizer, ProbesScaleWithTheScreen) {
    // Probe 3 of the tile at (100, 200) lies at (184, 228) on a scale-2 screen and at (142, 214) on
    // a scale-1 screen, and reads the pixel one row above. Probes 1-5 (and 7, on 5's point) dark
    // with nothing else read as W, which no other rule gives, so the letter shows whether probe 3
    // was found dark.
    struct Case {
        DeviceProfile profile;
        int column;
        int row;
        char letter;
    };
    for (const Case& c : {Case{kScale2, 184, 227, 'W'}, Case{kScale2, 184, 228, 'G'},
                          Case{kScale1, 142, 213, 'W'}, Case{kScale1, 142, 214, 'G'}}) {
        ScreenshotPainter picture(c.profile, 400, 400);
        picture.paintProbes(kField, "DDLDDLDLLLLLLLLLLLLL");
        picture.setPixel(c.column, c.row, picture.ink);
        const ImageView view = picture.view();
        EXPECT_EQ(readLetterAt(kField, &view, c.profile.scale), c.letter)
            << "probe 3 painted at column " << c.column << ", row " << c.row;
    }
}

// A probe outside the image gets no colour and is judged on what the probe before it read.
struct OutsideCase {
    const char* name;
    Point field;
    int width;
    std::string_view pattern;  // the probes inside the image
    char letter;
};

void PrintTo(const OutsideCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeOutsideTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(ProbeOutsideTest, KeepsThePreviousComponents) {
    const OutsideCase& c = GetParam();
    ScreenshotPainter picture(kScale1, c.width, 60);
    picture.paintProbes(c.field, c.pattern);
    const ImageView view = picture.view();
    EXPECT_EQ(readLetterAt(c.field, &view, 1), c.letter);
}

INSTANTIATE_TEST_SUITE_P(
    Carried, ProbeOutsideTest,
    ::testing::Values(
        // Probes 3 and 17 (x offsets 42 and 37) fall off the right edge and carry probes 2 and
        // 16. K needs 2, 3, 16 and 17 light: resetting the components would make 3 dark.
        OutsideCase{"LightCarriedForward", {10, 10}, 47, "LLLDDDDLLDLDLDLLLLLL", 'K'},
        // I needs 2 dark and 3 light: probe 3 carries probe 2's dark.
        OutsideCase{"DarkCarriedForward", {10, 10}, 47, "LDLLLLLDLLLLLLLLLLLL", 'G'},
        // Probes 1, 4, 6 and 20 fall off the left edge. Probe 1 has nothing before it: all zero,
        // dark. Probe 4 carries probe 3's dark, so 1 to 5 are dark: W.
        OutsideCase{"FirstProbeOutsideIsDark", {-20, 10}, 60, "LDDLDLDLLLLLLLLLLLLL", 'W'}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LetterRecognizer, NullImageReadsAsW) {
    EXPECT_EQ(readLetterAt(kField, nullptr, 2), 'W');
}

}  // namespace
}  // namespace vellicor
