// The steps of the general board reader, apart so that the program that measures the glyph
// templates and theme colours from screenshots uses exactly what the reader uses. Pure functions
// over an image view; no state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vellicor/reading/board.h"
#include "vellicor/values/color.h"

namespace vellicor::reading::detail {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The colour as the board value holds it: opaque, each component a byte divided by 255.
[[nodiscard]] inline Color colorOf(const Rgb& rgb) {
    return {static_cast<float>(rgb.r) / 255.0f, static_cast<float>(rgb.g) / 255.0f,
            static_cast<float>(rgb.b) / 255.0f, 1.0f};
}

// The largest difference of one component between a and b.
[[nodiscard]] inline int difference(const Rgb& a, const Rgb& b) {
    const int r = a.r > b.r ? a.r - b.r : b.r - a.r;
    const int g = a.g > b.g ? a.g - b.g : b.g - a.g;
    const int bl = a.b > b.b ? a.b - b.b : b.b - a.b;
    return r > g ? (r > bl ? r : bl) : (g > bl ? g : bl);
}

// Where the 5 x 5 grid lies: its square (which may run past the picture's bottom edge when the
// picture is cut off) and the background colour around it.
struct Grid {
    BoardRect rect;
    Rgb background;
};
[[nodiscard]] std::optional<Grid> locateGrid(const ImageView& image);
// The grid found around the given background colour.
[[nodiscard]] std::optional<Grid> locateGrid(const ImageView& image, const Rgb& background);
// Where a band of another colour (the players' row, a header) covers the sides of the picture's
// upper part, the background is the colour most common down its whole sides: that colour, when
// it is not the one locateGrid takes.
[[nodiscard]] std::optional<Rgb> otherBackgroundOf(const ImageView& image);
// The grid of a picture cut down to the board, whose tiles fill the picture's width (no ground
// shows at its sides): only its top is sought. Nothing for a picture wider than it is tall.
[[nodiscard]] std::optional<Grid> locateFullWidthGrid(const ImageView& image);

// A glyph normalised to its ink's height: kGlyphRows x kGlyphColumns cells of ink coverage 0..255,
// centred on the ink's box.
inline constexpr int kGlyphRows = 16;
inline constexpr int kGlyphColumns = 20;
inline constexpr int kGlyphCells = kGlyphRows * kGlyphColumns;
using Glyph = std::array<std::uint8_t, kGlyphCells>;

struct TileSample {
    Rgb fill;              // the tile's colour around its letter
    bool inked = false;    // a letter (or anything of another colour) stands on the fill
    bool uniform = false;  // the fill around the letter is one colour
    Glyph glyph{};
};
// Samples the tile whose square has top-left (x, y) and side size, in pixels.
[[nodiscard]] TileSample sampleTile(const ImageView& image, int x, int y, int size);

struct GlyphTemplate {
    char letter;
    Glyph cells;
};
struct GlyphMatch {
    char letter = 0;
    bool confident = false;
};
[[nodiscard]] GlyphMatch matchGlyph(const Glyph& glyph, std::span<const GlyphTemplate> templates);

// One fill a theme draws tiles of a role in (role codes g b B r R); a theme may draw one role in
// more than one shade (the game's versions differ), each its own entry.
inline constexpr std::string_view kRoleCodes = "gbBrR";
struct ThemeColor {
    std::string_view theme;
    char role;
    Rgb fill;
};

std::span<const GlyphTemplate> glyphTemplates();
std::span<const ThemeColor> knownThemeColors();

}  // namespace vellicor::reading::detail
