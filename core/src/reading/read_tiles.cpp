#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "general_parts.h"

namespace vellicor::reading::detail {

namespace {

// Where the pixel nearest (x, y) inside the picture lies, from the picture's first byte.
inline std::ptrdiff_t offsetClamped(const ImageView& image, int x, int y) {
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return static_cast<std::ptrdiff_t>(y) * image.stride + static_cast<std::ptrdiff_t>(x) * 4;
}

inline Rgb pixelAt(const ImageView& image, std::ptrdiff_t offset) {
    const std::uint8_t* p = image.bytes + offset;
    return {p[0], p[1], p[2]};
}

inline Rgb pixelClamped(const ImageView& image, int x, int y) {
    return pixelAt(image, offsetClamped(image, x, y));
}

int medianOf(std::vector<int>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A letter's ink stands at least this far from its tile's fill in every theme; less is a hole or
// a flat patch.
constexpr int kLeastInk = 48;
// The ring where the fill is measured, and the box searched for ink, as fractions of the tile: far
// enough in that a neighbour tilted by a few degrees does not reach them.
constexpr double kRing = 0.12;
constexpr double kInkBox = 0.15;
constexpr int kCoarse = 36;
// A glyph is read with confidence when its mean squared step from the template stays under
// kConfidentDistance per cell and under kConfidentRatio tenths of the next letter's.
constexpr long kConfidentDistance = 2500;
constexpr long kConfidentRatio = 7;

// Where, going from outside the tile inwards along a column, the tile's fill begins: the fraction
// of the tile from its nominal edge (negative outside), or none when no edge is seen.
std::optional<double> fillEdge(const ImageView& image, int x, int y, int size, double u,
                               bool fromTop, const Rgb& fill) {
    constexpr double kReach = 0.14;
    const int steps = std::max(8, static_cast<int>(2 * kReach * size));
    bool outside = false;
    for (int k = 0; k <= steps; ++k) {
        const double t = -kReach + 2 * kReach * k / steps;
        const double v = fromTop ? t : 1 - t;
        const bool onFill = difference(pixelClamped(image, x + static_cast<int>(u * size),
                                                    y + static_cast<int>(v * size)),
                                       fill) <= 12;
        if (!onFill)
            outside = true;
        else if (outside)
            return t;
    }
    return std::nullopt;
}

// The tile's turn in radians, clockwise; 0 when its edges do not show (a neighbour of the same
// fill) or disagree.
double tiltOf(const ImageView& image, int x, int y, int size, const Rgb& fill) {
    constexpr double kLeft = 0.3;
    constexpr double kRight = 0.7;
    double sum = 0;
    int found = 0;
    for (const bool fromTop : {true, false}) {
        const auto a = fillEdge(image, x, y, size, kLeft, fromTop, fill);
        const auto b = fillEdge(image, x, y, size, kRight, fromTop, fill);
        if (!a || !b)
            continue;
        // Going right, a top edge that drops by d turns the tile clockwise; so does a bottom edge
        // that rises (its inward depth grows the other way).
        sum += fromTop ? (*b - *a) : (*a - *b);
        ++found;
    }
    if (found == 0)
        return 0;
    const double slope = sum / found / (kRight - kLeft);
    return std::abs(slope) < 0.2 ? std::atan(slope) : 0;
}

// A tile drawn turned about its centre: where a point of the tile's own frame (u across, v down,
// from 0 to 1) lies in the picture.
struct TurnedTile {
    const ImageView& image;
    int x;
    int y;
    int size;
    double cosine;
    double sine;

    // The picture offsets of the points (us[i], vs[j]), row by row: each row's and each column's
    // part of the turn is worked out once. The sums are taken in the order a point's own would
    // be, so that every point lands on the same pixel.
    template <std::size_t kAcross, std::size_t kDown>
    void place(const std::array<double, kAcross>& us, const std::array<double, kDown>& vs,
               std::ptrdiff_t* out) const {
        const double centreX = x + 0.5 * size;
        const double centreY = y + 0.5 * size;
        std::array<double, kAcross> rowX{};
        std::array<double, kAcross> rowY{};
        for (std::size_t i = 0; i < kAcross; ++i) {
            const double du = (us[i] - 0.5) * size;
            rowX[i] = centreX + du * cosine;
            rowY[i] = centreY + du * sine;
        }
        for (const double v : vs) {
            const double dv = (v - 0.5) * size;
            const double shiftX = dv * sine;
            const double shiftY = dv * cosine;
            for (std::size_t i = 0; i < kAcross; ++i) {
                *out++ = offsetClamped(image, static_cast<int>(rowX[i] - shiftX),
                                       static_cast<int>(rowY[i] + shiftY));
            }
        }
    }
};

}  // namespace

TileSample sampleTile(const ImageView& image, int x, int y, int size) {
    TileSample sample;
    const auto at = [&](double fx, double fy) {
        return pixelClamped(image, x + static_cast<int>(fx * size),
                            y + static_cast<int>(fy * size));
    };

    constexpr int kRingPoints = 12;
    std::vector<int> r, g, b;
    std::vector<Rgb> ring;
    for (int i = 0; i < kRingPoints; ++i) {
        const double t = kRing + (1 - 2 * kRing) * i / (kRingPoints - 1);
        for (const Rgb c : {at(t, kRing), at(t, 1 - kRing), at(kRing, t), at(1 - kRing, t)}) {
            ring.push_back(c);
            r.push_back(c.r);
            g.push_back(c.g);
            b.push_back(c.b);
        }
    }
    sample.fill = {medianOf(r), medianOf(g), medianOf(b)};
    const auto near = std::count_if(ring.begin(), ring.end(),
                                    [&](const Rgb& c) { return difference(c, sample.fill) <= 12; });
    sample.uniform = near * 4 >= static_cast<long>(ring.size()) * 3;

    // Claimed tiles may be drawn turned by a few degrees: the tile's top and bottom edges, found
    // at two columns each, give the turn, and the letter is sampled along the turned tile.
    const double angle = tiltOf(image, x, y, size, sample.fill);
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const TurnedTile turned{image, x, y, size, cosine, sine};
    // The points of a grid are placed first and read after: the reads, most of them misses in
    // the cache, then wait for one another rather than each for the arithmetic that places it.
    std::array<std::ptrdiff_t, kCoarse * kCoarse> points{};

    // Ink: how far each point of the inner box stands from the fill, against the farthest.
    std::array<int, kCoarse * kCoarse> distance{};
    int farthest = 0;
    const double span = 1 - 2 * kInkBox;
    std::array<double, kCoarse> inkSteps{};
    for (int i = 0; i < kCoarse; ++i)
        inkSteps[static_cast<std::size_t>(i)] = kInkBox + span * (i + 0.5) / kCoarse;
    turned.place(inkSteps, inkSteps, points.data());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const int d = difference(pixelAt(image, points[k]), sample.fill);
        distance[k] = d;
        farthest = std::max(farthest, d);
    }
    if (farthest < kLeastInk)
        return sample;
    const int half = farthest / 2;
    int left = kCoarse, right = -1, top = kCoarse, bottom = -1;
    for (int j = 0; j < kCoarse; ++j) {
        for (int i = 0; i < kCoarse; ++i) {
            if (distance[static_cast<std::size_t>(j * kCoarse + i)] < half)
                continue;
            left = std::min(left, i);
            right = std::max(right, i);
            top = std::min(top, j);
            bottom = std::max(bottom, j);
        }
    }
    sample.inked = true;

    // The ink's box in the tile's own frame, then the glyph sampled at kGlyphRows over its
    // height, the same scale across, centred: a letter keeps its proportions whatever the tile's
    // size.
    const double cell = span / kCoarse;
    const double boxTop = kInkBox + top * cell;
    const double boxHeight = (bottom - top + 1) * cell;
    const double boxCentre = kInkBox + (left + right + 1) * cell / 2;
    const double pitch = boxHeight / kGlyphRows;
    const double firstColumn = boxCentre - pitch * kGlyphColumns / 2;
    // Four points a cell, two across and two down.
    std::array<double, 2 * kGlyphColumns> across{};
    for (int column = 0; column < kGlyphColumns; ++column) {
        for (int sx = 0; sx < 2; ++sx)
            across[static_cast<std::size_t>(2 * column + sx)] =
                firstColumn + pitch * (column + 0.25 + 0.5 * sx);
    }
    std::array<double, 2 * kGlyphRows> down{};
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int sy = 0; sy < 2; ++sy)
            down[static_cast<std::size_t>(2 * row + sy)] = boxTop + pitch * (row + 0.25 + 0.5 * sy);
    }
    static_assert(kGlyphCells * 4 <= kCoarse * kCoarse);
    turned.place(across, down, points.data());
    const auto coverage = [&](std::size_t point) {
        const int d = difference(pixelAt(image, points[point]), sample.fill);
        return std::clamp((d - farthest / 4) * 255 / std::max(1, farthest / 2), 0, 255);
    };
    for (std::size_t row = 0; row < kGlyphRows; ++row) {
        for (std::size_t column = 0; column < kGlyphColumns; ++column) {
            const std::size_t first = 2 * row * across.size() + 2 * column;
            const std::size_t below = first + across.size();
            const int covered =
                coverage(first) + coverage(first + 1) + coverage(below) + coverage(below + 1);
            sample.glyph[row * kGlyphColumns + column] = static_cast<std::uint8_t>(covered / 4);
        }
    }
    return sample;
}

GlyphMatch matchGlyph(const Glyph& glyph, std::span<const GlyphTemplate> templates) {
    GlyphMatch match;
    long best = std::numeric_limits<long>::max();
    long second = std::numeric_limits<long>::max();
    for (const GlyphTemplate& candidate : templates) {
        long distance = 0;
        for (std::size_t i = 0; i < glyph.size(); ++i) {
            const long d = static_cast<long>(glyph[i]) - candidate.cells[i];
            distance += d * d;
        }
        if (distance < best) {
            if (candidate.letter != match.letter)
                second = best;
            best = distance;
            match.letter = candidate.letter;
        } else if (distance < second && candidate.letter != match.letter) {
            second = distance;
        }
    }
    // Sure when the glyph is near its template and clearly nearer than to any other letter's.
    const long cells = static_cast<long>(glyph.size());
    match.confident = match.letter != 0 && best < cells * kConfidentDistance &&
                      best * 10 < second * kConfidentRatio;
    return match;
}

}  // namespace vellicor::reading::detail
