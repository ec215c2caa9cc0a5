// The default reader's parts: the pixel sampler, the tile letter recogniser, the colour classes and
// the board scan that reads 25 tiles in board order (reading/board.h makes them one Board). Pure
// and synchronous; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vellicor/reading/device_profile.h"
#include "vellicor/values/color.h"
#include "vellicor/values/position.h"

namespace vellicor {

// The colour of the pixel at a point: column trunc(x), row trunc(y) - 1 (the row above), all zero
// when that row lies above the image. No colour when the point lies outside 0 <= x < width,
// 0 <= y < height, or when image is null.
OptionalColor colorAtPixel(Point point, const ImageView* image);

// The capital letter on the tile whose reference point is field, read from 20 probes whose offsets
// in points are scaled by scale (screenshot pixels per point). Always 'A'..'Z'; 'G' when no rule
// fits.
char readLetterAt(Point field, const ImageView* image, float scale);

// The recogniser's template, exposed for painting screenshots that read as a chosen letter.
inline constexpr int kProbeCount = 20;
struct ProbeOffset {
    int x;  // points right of the tile reference point
    int y;  // points below it
};
enum class ProbeRequirement : char { Dark = 'D', Light = 'L', NotTested = '-' };
struct LetterRule {
    char letter;
    std::array<ProbeRequirement, kProbeCount> probes;  // probe 1 first
};
// Probes 1..20 in sampling order.
std::span<const ProbeOffset, kProbeCount> probeOffsets();
// The rules in the order they are tried; the letter is 'G' when none fits.
std::span<const LetterRule> letterRules();

// A tile's colour after classification: the class's replacement colour, or the sample itself.
struct ClassifiedColor {
    Color color;
    int valueClass = 0;  // 2 opponent, 1 unclaimed, 0 anything else
    TileOwner owner = TileOwner::Unknown;
    bool darkShade = false;  // the darker shade of its side: the game's mark of a protected tile
};

// Sorts sampled components into the five colour classes.
ClassifiedColor classifyTileColor(const Color& components);

// The replacement colour of the first colour class worth valueClass (0: the player's light blue,
// 1: unclaimed grey, 2: the opponent's light red), for a board known only by its value classes.
Color replacementColorOfValueClass(int valueClass);

// One tile as the board scan reads it: its letter and its colour after classification.
struct ScannedTile {
    char letter = 'G';
    ClassifiedColor classified;
};

// The tiles of the board in the bottom 320 x 320 points of the screenshot in board order. A tile
// whose reference point lies outside the image gets the zero colour (0, 0, 0, 0), value class 0.
std::vector<ScannedTile> scanTiles(const ImageView* image, const DeviceProfile& profile);

}  // namespace vellicor
