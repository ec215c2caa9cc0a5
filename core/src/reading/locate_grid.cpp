#include <algorithm>
#include <cstdlib>
#include <vector>

#include "general_parts.h"

namespace vellicor::reading::detail {

namespace {

Rgb pixel(const ImageView& image, int x, int y) {
    const std::uint8_t* p = image.bytes + static_cast<std::ptrdiff_t>(y) * image.stride +
                            static_cast<std::ptrdiff_t>(x) * 4;
    return {p[0], p[1], p[2]};
}

// Two colours closer than this are the same fill: screenshots re-saved as JPEG move flat areas by
// a level or two, and the darkest theme's tiles stand only a few levels off its background.
constexpr int kSameFill = 3;
// A step between neighbouring samples at least this large is a stroke of a letter or an edge.
constexpr int kStroke = 24;

// The background: the colour most common down both sides of the picture's upper part, below
// where a status bar of another colour may lie and above where any board starts.
Rgb backgroundOf(const ImageView& image) {
    std::vector<Rgb> samples;
    const int first = image.height * 6 / 100;
    const int last = image.height * 28 / 100;
    const int step = std::max(1, (last - first) / 48);
    for (int y = first; y <= last; y += step) {
        samples.push_back(pixel(image, std::min(1, image.width - 1), y));
        samples.push_back(pixel(image, std::max(0, image.width - 2), y));
    }
    Rgb best = pixel(image, 0, 0);
    long bestCount = 0;
    for (const Rgb& candidate : samples) {
        const auto count = std::count_if(samples.begin(), samples.end(), [&](const Rgb& other) {
            return difference(candidate, other) <= kSameFill;
        });
        if (count > bestCount) {
            bestCount = count;
            best = candidate;
        }
    }
    return best;
}

struct Span {
    int left = -1;
    int right = -1;
};

// The first and last sample of the row that differ from the background (two in a row, so that a
// speck of JPEG noise does not count).
Span spanOf(const ImageView& image, int y, int step, const Rgb& background) {
    Span span;
    const auto off = [&](int x) { return difference(pixel(image, x, y), background) > kSameFill; };
    for (int x = 0; x + step < image.width; x += step) {
        if (off(x) && off(x + step)) {
            // The exact edge lies between the last sample on the background and this one.
            span.left = x;
            while (span.left > 0 && span.left > x - step + 1 && off(span.left - 1))
                --span.left;
            break;
        }
    }
    if (span.left < 0)
        return span;
    for (int x = image.width - 1; x - step > span.left; x -= step) {
        if (off(x) && off(x - step)) {
            span.right = x;
            while (span.right < image.width - 1 && span.right < x + step - 1 && off(span.right + 1))
                ++span.right;
            break;
        }
    }
    return span;
}

int median(std::vector<int> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

std::optional<Grid> locateGrid(const ImageView& image) {
    if (image.bytes == nullptr || image.width < 50 || image.height < 50)
        return std::nullopt;
    // Rows about 600 down the picture, each searched for its ends at about 150 across (then to
    // the pixel) and for strokes of letters at about 300 across: enough for the thinnest stroke on
    // the smallest board, few enough to stay fast on a tablet's picture.
    const int step = std::max(1, image.height / 600);
    const int endStep = std::max(1, image.width / 150);
    const int strokeStep = std::max(1, image.width / 300);
    const Rgb background = backgroundOf(image);

    const int rows = image.height / step;
    std::vector<Span> spans(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        spans[static_cast<std::size_t>(i)] = spanOf(image, i * step, endStep, background);

    // The board's columns: the span most rows share. Tiles tilted at the board's side move a
    // row's ends by a few samples, so spans within a tolerance count as one.
    const int tolerance = std::max(2, image.width / 60);
    int bestCount = 0;
    Span best;
    for (int i = 0; i < rows; i += 4) {
        const Span candidate = spans[static_cast<std::size_t>(i)];
        if (candidate.right - candidate.left < image.width / 4)
            continue;
        int count = 0;
        for (const Span& other : spans) {
            if (std::abs(other.left - candidate.left) <= tolerance &&
                std::abs(other.right - candidate.right) <= tolerance)
                ++count;
        }
        if (count > bestCount) {
            bestCount = count;
            best = candidate;
        }
    }
    if (bestCount == 0)
        return std::nullopt;
    std::vector<int> lefts;
    std::vector<int> rights;
    std::vector<bool> matching(static_cast<std::size_t>(rows), false);
    for (int i = 0; i < rows; ++i) {
        const Span& span = spans[static_cast<std::size_t>(i)];
        if (std::abs(span.left - best.left) <= tolerance &&
            std::abs(span.right - best.right) <= tolerance) {
            lefts.push_back(span.left);
            rights.push_back(span.right);
            matching[static_cast<std::size_t>(i)] = true;
        }
    }
    const int left = median(lefts);
    const int right = median(rights);
    const int side = right - left + 1;
    const int tile = side / 5;
    if (tile < 12 || side * 10 < bestCount * step * 7)
        return std::nullopt;

    // Letters make a row of samples busy; the bands between rows of tiles are quiet. The rows of
    // tiles are where busy and quiet bands alternate with the tile's period.
    std::vector<int> busy(static_cast<std::size_t>(rows), 0);
    for (int i = 0; i < rows; ++i) {
        if (!matching[static_cast<std::size_t>(i)])
            continue;
        const int y = i * step;
        int count = 0;
        Rgb previous = pixel(image, left, y);
        for (int x = left + strokeStep; x <= right; x += strokeStep) {
            const Rgb here = pixel(image, x, y);
            if (difference(here, previous) > kStroke)
                ++count;
            previous = here;
        }
        busy[static_cast<std::size_t>(i)] = count;
    }
    // Within a tile, the top and bottom sixths are quiet, the middle third is busy.
    const auto weight = [&](int offset) {
        const double t = static_cast<double>(offset) / tile;
        if (t < 0.16 || t > 0.84)
            return -1;
        if (t > 0.33 && t < 0.67)
            return 1;
        return 0;
    };
    // Candidate tops: from the first matching row up to a square whose bottom row of tiles is
    // cut by the picture's edge by under half a tile.
    int firstRow = 0;
    while (firstRow < rows && !matching[static_cast<std::size_t>(firstRow)])
        ++firstRow;
    int lastRow = rows - 1;
    while (lastRow > firstRow && !matching[static_cast<std::size_t>(lastRow)])
        --lastRow;
    const int lowestTop = std::min(lastRow * step + tile / 2, image.height + tile / 2) - side;
    const int highestTop = std::max(0, firstRow * step - tile);
    long bestScore = 0;
    std::optional<int> top;
    for (int y0 = highestTop; y0 <= lowestTop; y0 += step) {
        long score = 0;
        int inside = 0;
        for (int y = std::max(0, y0); y < y0 + side && y < image.height; y += step) {
            const int i = y / step;
            if (i >= rows)
                break;
            score += static_cast<long>(weight((y - y0) % tile)) * busy[static_cast<std::size_t>(i)];
            inside += matching[static_cast<std::size_t>(i)] ? 1 : 0;
        }
        // Most of the square lies on rows of the board's span.
        if (inside * step * 10 < side * 7)
            continue;
        if (!top || score > bestScore) {
            bestScore = score;
            top = y0;
        }
    }
    if (!top || bestScore <= 0)
        return std::nullopt;
    // Where the board's bottom edge shows inside the picture, it is exact: the rhythm of the
    // letters may be pulled by something drawn over the top row. A bottom far from the rhythm's is
    // something else's (a navigation bar of the board's width).
    const int bottomEdge = lastRow * step + step;
    if (bottomEdge < image.height - step && std::abs(bottomEdge - side - *top) <= tile / 4)
        top = bottomEdge - side;
    return Grid{{left, *top, side}, background};
}

}  // namespace vellicor::reading::detail
