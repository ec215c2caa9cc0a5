/*
 * Paints synthetic screenshots into an RGBA byte buffer, from single pixels up to whole boards. A
 * board is painted tile by tile: the square in its owner's colour, then the letter as twenty probe
 * points, each in ink or paper as the letter's pattern says. Tile positions come from the profile
 * and are worked out in pixels. Unknown letters, colour codes and malformed patterns throw
 * std::invalid_argument, while pixels outside the picture are silently dropped.
 */
#include "screenshot_painter.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vellicor {

// The text is built in a stream of its own, so the raised precision does not stay set on the
// caller's stream.
void PrintTo(const Color& color, std::ostream* out) {
    // Nine digits tell any two single-precision values apart.
    std::ostringstream text;
    text.precision(9);
    text << '(' << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha
         << ')';
    *out << text.str();
}

}  // namespace vellicor

namespace vellicor::testing {

// The channels are widened to int because a stream prints a std::uint8_t as a character.
void PrintTo(const Rgba& color, std::ostream* out) {
    *out << "bytes (" << int{color.red} << ", " << int{color.green} << ", " << int{color.blue}
         << ", " << int{color.alpha} << ')';
}

namespace {

// The probe points of the tile font's template, in points from the tile reference point.
struct Offset {
    int x;
    int y;
};
// Probe n stands at index n - 1, and the patterns below use the same order.
constexpr std::array<Offset, 20> kProbes{{
    {12, 14}, {26, 14}, {42, 14}, {19, 38}, {35, 38},  // 1-5
    {19, 14}, {35, 38}, {27, 38}, {22, 14}, {22, 26},  // 6-10
    {22, 38}, {32, 14}, {32, 26}, {32, 38}, {34, 19},  // 11-15
    {33, 26}, {37, 25}, {27, 27}, {32, 31}, {17, 13},  // 16-20
}};

constexpr std::string_view kAllLight = "LLLLLLLLLLLLLLLLLLLL";

// Lets callers part the rows with slashes: "CATSD/OGXXX" counts as ten tiles.
std::string withoutSlashes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '/')
            out.push_back(c);
    }
    return out;
}

}  // namespace

// One rule per line, as the tile font's template lists them: probes 1 to 20 left to right.
const std::array<RulePattern, 26> kRulePatterns{{
    {'S', "LDLDLLLDDLDDLDLLL---"},  // 1
    {'K', "LLLDDDDLLDLDLDLLL---"},  // 2
    {'N', "LLLDDDDLLLLLLDDLD---"},  // 3
    {'Z', "LDLDDDDDDLDDLDLLL---"},  // 4
    {'I', "LDLLLLLDLLLLLLLLL---"},  // 5
    {'Q', "LDLDLDLDDLDDLDDLD-D-"},  // 6
    {'D', "LDLDLDLDDLDDLDDLDLLD"},  // 7
    {'O', "LDLDLDLDDLDDLDDLD-LL"},  // 8
    {'W', "DDDDD---------------"},  // 9
    {'E', "LDLDDDDDDDDDDDLDL---"},  // 10
    {'X', "LLLDDDDLLLLDLDLLL---"},  // 11
    {'R', "LDLDDDDLDDLDDDDDL---"},  // 12
    {'U', "LLL-LDLDLLDLLDDLD---"},  // 13
    {'V', "LLLLLDLD---------L--"},  // 14
    {'Y', "LLLLLDLD---------D--"},  // 15
    {'F', "--------DDDDDLL-----"},  // 16
    {'S', "LDLDLLLDDDDDDDLLL---"},  // 17
    {'B', "--------DDDDDDDD----"},  // 18
    {'L', "--------DDDLLDLL----"},  // 19
    {'T', "LDLLLDLDDLLDLLLLL---"},  // 20
    {'J', "LDLDLLLDDLDDDLDDL---"},  // 21
    {'M', "LLLLLDLLLDLLDLDLD---"},  // 22
    {'P', "LDLDLDLLDDDDDLDDL---"},  // 23
    {'C', "LDLLDLDDDLDDLDLLL---"},  // 24
    {'A', "LDLDDLDLLDLLDLLDL---"},  // 25
    {'H', "LLLDDDDLLDLLDLDDD---"},  // 26
}};

std::string_view letterPattern(char letter) {
    // G has no rule of its own. Every rule in the table asks for at least one dark probe, so
    // twenty light ones meet none of them.
    if (letter == 'G')
        return kAllLight;
    // S is listed twice, as rules 1 and 17, and the first match wins; rule 17 has to be painted by
    // passing its pattern to paintProbes.
    for (const RulePattern& rule : kRulePatterns) {
        if (rule.letter == letter)
            return rule.probes;
    }
    throw std::invalid_argument(std::string("no pattern reads as ") + letter);
}

// Lower case is a plain tile, upper case a protected one. An unclaimed tile has no protected form,
// so 'G' throws.
Rgba tileColorOf(char code) {
    switch (code) {
        case 'g':
            return kUnclaimed;
        case 'r':
            return kOpponent;
        case 'R':
            return kOpponentProtected;
        case 'b':
            return kPlayer;
        case 'B':
            return kPlayerProtected;
        default:
            throw std::invalid_argument(std::string("no tile colour code ") + code);
    }
}

ScreenshotPainter::ScreenshotPainter(const DeviceProfile& profile, Rgba background)
    : ScreenshotPainter(profile, profile.expectedWidth(), profile.expectedHeight(), background) {}

// The size may differ from the one the profile expects. Tiles are still placed by the profile, and
// whatever falls outside the picture is cut off.
ScreenshotPainter::ScreenshotPainter(const DeviceProfile& profile, int width, int height,
                                     Rgba background)
    : profile_(profile),
      width_(width),
      height_(height),
      bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    fill(background);
}

ImageView ScreenshotPainter::view() const {
    return ImageView{width_, height_, stride(), bytes_.data()};
}

void ScreenshotPainter::fill(Rgba color) {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        bytes_[i] = color.red;
        bytes_[i + 1] = color.green;
        bytes_[i + 2] = color.blue;
        bytes_[i + 3] = color.alpha;
    }
}

void ScreenshotPainter::setPixel(int column, int row, Rgba color) {
    if (column < 0 || column >= width_ || row < 0 || row >= height_)
        return;
    std::uint8_t* p = bytes_.data() + row * stride() + column * 4;
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    p[3] = color.alpha;
}

// Outside the picture this gives all zeros, which a pixel painted with four zeros gives as well.
Rgba ScreenshotPainter::pixel(int column, int row) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_)
        return {0, 0, 0, 0};
    const std::uint8_t* p = bytes_.data() + row * stride() + column * 4;
    return {p[0], p[1], p[2], p[3]};
}

void ScreenshotPainter::paintSampleAt(Point point, Rgba color) {
    // A sample reads the row above the one its point lies in.
    if (point.x < 0 || point.y < 0)
        return;
    // The cast cuts towards zero, so without the check above an x of -0.5 would land in column 0.
    // A y below 1 gives row -1, which setPixel drops.
    setPixel(static_cast<int>(point.x), static_cast<int>(point.y) - 1, color);
}

Point ScreenshotPainter::tileReferencePoint(int tile) const {
    // The board is the bottom 320 x 320 points; a tile's reference lies 5 points inside its
    // top-left corner, and the scan doubles it into pixels.
    const int boardTop = static_cast<int>(profile_.frameHeight - 320.0f);
    // Tiles count from 0, left to right and then down: tile 7 is row 1, column 2, so its x is 2 *
    // (128 + 5) = 266.
    const int row = tile / 5;
    const int column = tile % 5;
    return {static_cast<float>(2 * (64 * column + 5)),
            static_cast<float>(2 * (boardTop + 64 * row + 5))};
}

// Probes count from 1; a number outside 1 to 20 makes at() throw. Each offset is cut to whole
// pixels before it is added: 19 points at scale 1.5 give 28, not 28.5.
Point ScreenshotPainter::probePoint(Point field, int probe) const {
    const Offset& offset = kProbes.at(static_cast<std::size_t>(probe - 1));
    const float dx = std::trunc(static_cast<float>(offset.x) * profile_.scale);
    const float dy = std::trunc(static_cast<float>(offset.y) * profile_.scale);
    return {field.x + dx, field.y + dy};
}

void ScreenshotPainter::paintTile(int tile, Rgba color) {
    const Point reference = tileReferencePoint(tile);
    // Steps back from the reference point to the tile's corner: at scale 2, tile 7 starts at 266 -
    // 10 = 256 and is 128 pixels wide.
    const int inset = static_cast<int>(5.0f * profile_.scale);
    const int side = static_cast<int>(64.0f * profile_.scale);
    const int left = static_cast<int>(reference.x) - inset;
    const int top = static_cast<int>(reference.y) - inset;
    for (int row = top; row < top + side; ++row) {
        for (int column = left; column < left + side; ++column)
            setPixel(column, row, color);
    }
}

void ScreenshotPainter::paintProbes(Point field, std::string_view pattern, char untested) {
    if (pattern.size() != kProbes.size()) {
        throw std::invalid_argument("a probe pattern has 20 characters: " + std::string(pattern));
    }
    // The whole pattern is checked before the first probe is painted, so a bad one leaves the
    // picture as it was.
    for (char wanted : pattern) {
        if (wanted != 'D' && wanted != 'L' && wanted != '-') {
            throw std::invalid_argument("probe patterns use D, L and -: " + std::string(pattern));
        }
    }
    // Untested probes first, so that a tested probe sharing their point (5 and 7) keeps its state.
    for (const bool tested : {false, true}) {
        // In W's pattern probe 5 is D and probe 7 untested: the first pass paints their common
        // point as untested says, the second covers it with ink. If both are tested and differ, 7
        // comes later and stands.
        for (int probe = 1; probe <= 20; ++probe) {
            const char wanted = pattern[static_cast<std::size_t>(probe - 1)];
            if ((wanted != '-') != tested)
                continue;
            const char state = wanted == '-' ? untested : wanted;
            paintSampleAt(probePoint(field, probe), state == 'D' ? ink : paper);
        }
    }
}

void ScreenshotPainter::paintProbes(int tile, std::string_view pattern, char untested) {
    paintProbes(tileReferencePoint(tile), pattern, untested);
}

void ScreenshotPainter::paintLetter(int tile, char letter) {
    paintProbes(tile, letterPattern(letter));
}

void ScreenshotPainter::paintBoard(std::string_view letters, std::string_view colorCodes) {
    const std::string tiles = withoutSlashes(letters);
    const std::string codes = withoutSlashes(colorCodes);
    if (tiles.size() != 25 || codes.size() != 25) {
        throw std::invalid_argument("a board has 25 letters and 25 colours");
    }
    const Rgba savedPaper = paper;
    for (int tile = 0; tile < 25; ++tile) {
        const Rgba color = tileColorOf(codes[static_cast<std::size_t>(tile)]);
        // The square has to come first, since it would paint over the letter's probes.
        paintTile(tile, color);
        // paintProbes takes its light colour from paper, so light probes blend into the tile. The
        // caller's paper is put back after the last tile.
        paper = color;
        paintLetter(tile, tiles[static_cast<std::size_t>(tile)]);
    }
    paper = savedPaper;
}

}  // namespace vellicor::testing
