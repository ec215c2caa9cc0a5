// A painter of synthetic Vellicor screenshots for tests: a premultiplied RGBA buffer of a chosen
// size that paints the background, tiles and the letter probes where the board reading looks.
// Its board geometry, probe points and letter patterns are written apart from the core's own
// tables, so that a picture painted here checks the core rather than echoes it. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "vellicor/reading/device_profile.h"
#include "vellicor/values/color.h"

namespace vellicor {
// Colours in test failures, as their four components.
void PrintTo(const Color& color, std::ostream* out);
}  // namespace vellicor

namespace vellicor::testing {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};
void PrintTo(const Rgba& color, std::ostream* out);

// The game's default colours, as stored in its screenshots.
inline constexpr Rgba kBackground{240, 239, 236};
inline constexpr Rgba kLetterInk{46, 46, 45};
inline constexpr Rgba kUnclaimed{233, 232, 228};
inline constexpr Rgba kPlayer{119, 200, 245};
inline constexpr Rgba kPlayerProtected{0, 162, 253};
inline constexpr Rgba kOpponent{247, 153, 141};
inline constexpr Rgba kOpponentProtected{255, 67, 47};

// The tile colour for a code of the screenshots' ground truth: 'g' unclaimed, 'r' opponent,
// 'R' opponent protected, 'b' player, 'B' player protected.
Rgba tileColorOf(char code);

// One letter rule of the tile font's template: D dark, L light, - not tested, probes 1 to 20.
struct RulePattern {
    char letter;
    std::string_view probes;
};
// The 26 rules in the order they are tried. Rule 13 ('U') leaves probe 4 untested.
extern const std::array<RulePattern, 26> kRulePatterns;
// A pattern that reads as letter: its first rule's (untested probes to be painted light), or all
// light for 'G', which has no rule.
std::string_view letterPattern(char letter);

class ScreenshotPainter {
  public:
    // A screenshot of the device: frame x scale pixels, filled with the background.
    explicit ScreenshotPainter(const DeviceProfile& profile = {}, Rgba background = kBackground);
    // A picture of any size read as if the device had taken it; tiles may fall outside it.
    ScreenshotPainter(const DeviceProfile& profile, int width, int height,
                      Rgba background = kBackground);

    int width() const { return width_; }
    int height() const { return height_; }
    std::ptrdiff_t stride() const { return std::ptrdiff_t{width_} * 4; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Valid while the painter lives and is not resized.
    ImageView view() const;

    // Pixels outside the picture are ignored when set and read as all zero.
    void fill(Rgba color);
    void setPixel(int column, int row, Rgba color);
    Rgba pixel(int column, int row) const;
    // Paints the pixel that a sample at point reads: column trunc(x), row trunc(y) - 1.
    void paintSampleAt(Point point, Rgba color);

    // The point that the scan reads tile 0..24 at, in pixels: twice its place in points.
    Point tileReferencePoint(int tile) const;
    // Where probe 1..20 of the tile at field lies, its offset scaled by the device's scale.
    Point probePoint(Point field, int probe) const;

    // Fills the tile's 64-point square around its reference point.
    void paintTile(int tile, Rgba color);
    // Paints the probes of the tile at field from a 20-character pattern: 'D' in ink, 'L' in
    // paper, '-' as untested says ('L' or 'D'). Probes 5 and 7 share a point: a tested one wins
    // over an untested one, and 7 over 5 when both are tested.
    void paintProbes(Point field, std::string_view pattern, char untested = 'L');
    void paintProbes(int tile, std::string_view pattern, char untested = 'L');
    void paintLetter(int tile, char letter);
    // A whole board: 25 letters and 25 colour codes (see tileColorOf), row by row; '/' between
    // rows is allowed in both.
    void paintBoard(std::string_view letters, std::string_view colorCodes);

    Rgba ink = kLetterInk;    // dark probes
    Rgba paper = kUnclaimed;  // light probes

  private:
    DeviceProfile profile_;
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vellicor::testing
