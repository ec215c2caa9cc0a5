#include <array>
#include <optional>

#include "vellicor/reading/default_reader.h"

namespace vellicor {

namespace {

// Open bounds on one component; a side set to nullopt is not tested.
struct Bounds {
    std::optional<double> above;
    std::optional<double> below;

    bool holds(float component) const {
        // Widened first: in single precision 102/255, 153/255 and 51/255 would fall on the wrong
        // side of 0.4, 0.6 and 0.2, and tiles of those shades would lose their class.
        const double value = component;
        if (above && !(value > *above))
            return false;
        if (below && !(value < *below))
            return false;
        return true;
    }
};

struct ColorClass {
    Bounds red;
    Bounds green;
    Bounds blue;
    Color replacement;
    int valueClass;
    TileOwner owner;
    bool darkShade;
};

constexpr std::nullopt_t kOpen = std::nullopt;

// The game's five tile colours. They do not overlap, so the order never changes a result. The
// replacements are the colours the board is redrawn in.
constexpr std::array<ColorClass, 5> kColorClasses{{
    // player (light blue)
    {{0.4, 0.5},
     {0.75, 0.85},
     {0.93, kOpen},
     {0.466667f, 0.784314f, 0.960784f, 1.0f},
     0,
     TileOwner::Player,
     false},
    // player, protected (dark blue)
    {{kOpen, 0.05},
     {0.6, 0.7},
     {0.95, kOpen},
     {0.0f, 0.635294f, 0.992157f, 1.0f},
     0,
     TileOwner::Player,
     true},
    // opponent (light red): the tiles worth the most to take
    {{0.95, kOpen},
     {0.55, 0.65},
     {0.5, 0.6},
     {0.968627f, 0.6f, 0.552941f, 1.0f},
     2,
     TileOwner::Opponent,
     false},
    // opponent, protected (dark red)
    {{0.95, kOpen},
     {0.2, 0.3},
     {0.15, 0.25},
     {1.0f, 36 / 255.0f, 27 / 255.0f, 1.0f},
     0,
     TileOwner::Opponent,
     true},
    // unclaimed (light grey)
    {{0.85, 0.95},
     {0.85, 0.95},
     {0.85, 0.95},
     {0.913725f, 0.909804f, 0.894118f, 1.0f},
     1,
     TileOwner::Unclaimed,
     false},
}};

// Where the board starts and how its tiles are spaced, in points.
constexpr int kFirstColumnX = 5;
constexpr float kRowsAboveBottom = 315;
constexpr int kTileSpacing = 64;
// The reference point is doubled whatever the scale: the scan was made for scale-2 screenshots.
constexpr int kPointToPixel = 2;

}  // namespace

ClassifiedColor classifyTileColor(const Color& components) {
    for (const ColorClass& colorClass : kColorClasses) {
        if (colorClass.red.holds(components.red) && colorClass.green.holds(components.green) &&
            colorClass.blue.holds(components.blue)) {
            return {colorClass.replacement, colorClass.valueClass, colorClass.owner,
                    colorClass.darkShade};
        }
    }
    return {components, 0};
}

std::vector<ScannedTile> scanTiles(const ImageView* image, const DeviceProfile& profile) {
    std::vector<ScannedTile> tiles;
    tiles.reserve(25);
    const float width = profile.frameWidth;
    const float height = profile.frameHeight;
    const int firstRowY = static_cast<int>(height - kRowsAboveBottom);
    for (int y = firstRowY; static_cast<float>(y) < height; y += kTileSpacing) {
        for (int x = kFirstColumnX; static_cast<float>(x) < width; x += kTileSpacing) {
            const Point field{static_cast<float>(kPointToPixel * x),
                              static_cast<float>(kPointToPixel * y)};
            ScannedTile& tile = tiles.emplace_back();
            tile.letter = readLetterAt(field, image, profile.scale);
            // A tile outside the image keeps these zeros: no class, value class 0.
            Color components;
            if (const OptionalColor sample = colorAtPixel(field, image))
                components = *sample;
            tile.classified = classifyTileColor(components);
        }
    }
    return tiles;
}

Color replacementColorOfValueClass(int valueClass) {
    for (const ColorClass& colorClass : kColorClasses) {
        if (colorClass.valueClass == valueClass)
            return colorClass.replacement;
    }
    return kColorClasses.front().replacement;
}

}  // namespace vellicor
