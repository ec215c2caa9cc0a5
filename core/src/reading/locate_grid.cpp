#include <algorithm>
#include <cstdint>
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

// A pixel's red, green and blue bytes as one number (the alpha byte left out), and back.
std::uint32_t colourBytes(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

Rgb rgbOf(std::uint32_t bytes) {
    return {static_cast<int>(bytes & 0xFF), static_cast<int>((bytes >> 8) & 0xFF),
            static_cast<int>(bytes >> 16)};
}

// Two colours closer than this are the same fill: screenshots re-saved as JPEG move flat areas by
// a level or two, and the darkest theme's tiles stand only a few levels off its background.
constexpr int kSameFill = 3;
// A step between neighbouring samples at least this large is a stroke of a letter or an edge.
constexpr int kStroke = 24;

// The colour most common among samples down both sides of the picture from first to last (in
// hundredths of its height).
Rgb commonestDownTheSides(const ImageView& image, int first, int last) {
    std::vector<Rgb> samples;
    first = image.height * first / 100;
    last = image.height * last / 100;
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

// The background: the colour most common down both sides of the picture's upper part, below
// where a status bar of another colour may lie and above where any board starts.
Rgb backgroundOf(const ImageView& image) {
    return commonestDownTheSides(image, 6, 28);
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

// How densely the picture is looked at: rows about 600 down the picture, each searched for its
// ends at about 150 across (then to the pixel) and for strokes of letters at about 300 across:
// enough for the thinnest stroke on the smallest board, few enough to stay fast on a tablet's
// picture.
struct Sampling {
    int step;        // between rows
    int endStep;     // between samples of a row's ends
    int strokeStep;  // between samples of a row's strokes
    int rows;
};

Sampling samplingOf(const ImageView& image) {
    const int step = std::max(1, image.height / 600);
    return {step, std::max(1, image.width / 150), std::max(1, image.width / 300),
            image.height / step};
}

// The board's columns, and the rows of samples that lie on the board.
struct Columns {
    int left = 0;
    int right = 0;
    std::vector<bool> onBoard;  // per row of samples
    [[nodiscard]] int side() const { return right - left + 1; }
};

// The board's columns: the span most rows share. Tiles tilted at the board's side move a row's
// ends by a few samples, so spans within a tolerance count as one.
std::optional<Columns> boardColumns(const std::vector<Span>& spans, int width, int step) {
    const int tolerance = std::max(2, width / 60);
    const auto alike = [&](const Span& a, const Span& b) {
        return std::abs(a.left - b.left) <= tolerance && std::abs(a.right - b.right) <= tolerance;
    };
    int bestCount = 0;
    Span best;
    for (std::size_t i = 0; i < spans.size(); i += 4) {
        const Span& candidate = spans[i];
        if (candidate.right - candidate.left < width / 4)
            continue;
        const auto count =
            static_cast<int>(std::count_if(spans.begin(), spans.end(), [&](const Span& other) {
                return alike(other, candidate);
            }));
        if (count > bestCount) {
            bestCount = count;
            best = candidate;
        }
    }
    if (bestCount == 0)
        return std::nullopt;
    std::vector<int> lefts;
    std::vector<int> rights;
    for (const Span& span : spans) {
        if (alike(span, best)) {
            lefts.push_back(span.left);
            rights.push_back(span.right);
        }
    }
    Columns columns;
    columns.left = median(lefts);
    columns.right = median(rights);
    const int tile = columns.side() / 5;
    if (tile < 12 || columns.side() * 10 < bestCount * step * 7)
        return std::nullopt;
    // Rows through tiles lifted from the board's sides begin or end a tile or two in: they lie on
    // the board when they share one of its ends, or lie between rows that span it.
    std::size_t firstAlike = spans.size();
    std::size_t lastAlike = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (alike(spans[i], best)) {
            firstAlike = std::min(firstAlike, i);
            lastAlike = i;
        }
    }
    columns.onBoard.resize(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        const bool within = span.left >= columns.left - tolerance &&
                            span.right <= columns.right + tolerance &&
                            span.right - span.left + 1 >= 2 * tile - tolerance;
        const bool sharesAnEnd = std::abs(span.left - columns.left) <= tolerance ||
                                 std::abs(span.right - columns.right) <= tolerance;
        const bool between = i > firstAlike && i < lastAlike;
        columns.onBoard[i] = alike(span, best) || (within && (sharesAnEnd || between));
    }
    return columns;
}

// Letters make a row of samples busy: the steps between its samples that are strokes.
std::vector<int> busyRows(const ImageView& image, const Sampling& sampling,
                          const Columns& columns) {
    std::vector<int> busy(static_cast<std::size_t>(sampling.rows), 0);
    for (int i = 0; i < sampling.rows; ++i) {
        if (!columns.onBoard[static_cast<std::size_t>(i)])
            continue;
        const int y = i * sampling.step;
        int count = 0;
        // Most steps lie inside a flat fill, where the colour is the very same: those are passed
        // on the bytes as they are, and only a change is measured.
        const std::uint8_t* const line =
            image.bytes + static_cast<std::ptrdiff_t>(y) * image.stride;
        std::uint32_t previousBytes = colourBytes(line + std::ptrdiff_t{4} * columns.left);
        for (int x = columns.left + sampling.strokeStep; x <= columns.right;
             x += sampling.strokeStep) {
            const std::uint32_t hereBytes = colourBytes(line + std::ptrdiff_t{4} * x);
            if (hereBytes != previousBytes &&
                difference(rgbOf(hereBytes), rgbOf(previousBytes)) > kStroke)
                ++count;
            previousBytes = hereBytes;
        }
        busy[static_cast<std::size_t>(i)] = count;
    }
    return busy;
}

// The first and last rows of samples on the board.
std::pair<int, int> boardRows(const Columns& columns) {
    const auto rows = static_cast<int>(columns.onBoard.size());
    int first = 0;
    while (first < rows && !columns.onBoard[static_cast<std::size_t>(first)])
        ++first;
    int last = rows - 1;
    while (last > first && !columns.onBoard[static_cast<std::size_t>(last)])
        --last;
    return {first, last};
}

// The bands between rows of tiles are quiet: the board's top is where busy and quiet bands
// alternate with the tile's period. Candidate tops run from the first row on the board up to a
// square whose bottom row of tiles is cut by the picture's edge by under half a tile.
std::optional<int> rhythmTop(const ImageView& image, const Sampling& sampling,
                             const Columns& columns, const std::vector<int>& busy) {
    const int side = columns.side();
    const int tile = side / 5;
    const auto [firstRow, lastRow] = boardRows(columns);
    const int step = sampling.step;
    const int lowestTop = std::min(lastRow * step + tile / 2, image.height + tile / 2) - side;
    const int highestTop = std::max(0, firstRow * step - tile);
    // The square from top y0 takes the rows of samples from y0 / step on, the k-th of them at
    // y0 + k * step, k * step into the square: the weight of the k-th row is the same for every
    // top, and is worked out once. Within a tile, the top and bottom sixths are quiet, the middle
    // third is busy.
    const int most = (side + step - 1) / step;  // rows of samples in a square
    std::vector<int> weights(static_cast<std::size_t>(std::max(most, 0)));
    for (int k = 0; k < most; ++k) {
        const double t = static_cast<double>(k * step % tile) / tile;
        weights[static_cast<std::size_t>(k)] =
            t < 0.16 || t > 0.84 ? -1 : (t > 0.33 && t < 0.67 ? 1 : 0);
    }
    // Rows of samples on the board before each row, to count a square's at once.
    std::vector<int> onBefore(busy.size() + 1, 0);
    for (std::size_t i = 0; i < busy.size(); ++i)
        onBefore[i + 1] = onBefore[i] + (columns.onBoard[i] ? 1 : 0);
    long bestScore = 0;
    std::optional<int> top;
    for (int y0 = highestTop; y0 <= lowestTop; y0 += step) {
        // The rows inside the square and the picture, and before the last row of samples.
        const auto first = static_cast<std::size_t>(y0 / step);
        if (first >= busy.size())
            break;
        const int belowEdge = y0 < image.height ? (image.height - y0 + step - 1) / step : 0;
        const auto count = static_cast<std::size_t>(
            std::min<long>({most, belowEdge, static_cast<long>(busy.size() - first)}));
        long score = 0;
        for (std::size_t k = 0; k < count; ++k)
            score += static_cast<long>(weights[k]) * busy[first + k];
        const int inside = onBefore[first + count] - onBefore[first];
        // Most of the square lies on rows of the board.
        if (inside * step * 10 < side * 7)
            continue;
        if (!top || score > bestScore) {
            bestScore = score;
            top = y0;
        }
    }
    if (!top || bestScore <= 0)
        return std::nullopt;
    return top;
}

// Where the board's bottom edge shows inside the picture, it is exact: the rhythm of the letters
// may be pulled by something drawn over the top row. A bottom far from the rhythm's is something
// else's (a navigation bar of the board's width).
int snappedToBottomEdge(int top, const ImageView& image, const Sampling& sampling,
                        const Columns& columns) {
    const int bottomEdge = boardRows(columns).second * sampling.step + sampling.step;
    if (bottomEdge < image.height - sampling.step &&
        std::abs(bottomEdge - columns.side() - top) <= columns.side() / 5 / 4)
        return bottomEdge - columns.side();
    return top;
}

std::optional<Grid> gridIn(const ImageView& image, const Sampling& sampling, const Columns& columns,
                           const Rgb& background) {
    const std::optional<int> top =
        rhythmTop(image, sampling, columns, busyRows(image, sampling, columns));
    if (!top)
        return std::nullopt;
    const int y = snappedToBottomEdge(*top, image, sampling, columns);
    return Grid{{columns.left, y, columns.side()}, background};
}

bool bigEnough(const ImageView& image) {
    return image.bytes != nullptr && image.width >= 50 && image.height >= 50;
}

}  // namespace

std::optional<Grid> locateGrid(const ImageView& image) {
    if (!bigEnough(image))
        return std::nullopt;
    return locateGrid(image, backgroundOf(image));
}

std::optional<Grid> locateGrid(const ImageView& image, const Rgb& background) {
    if (!bigEnough(image))
        return std::nullopt;
    const Sampling sampling = samplingOf(image);
    std::vector<Span> spans(static_cast<std::size_t>(sampling.rows));
    // A row's ends are sought from both sides, the first reads of each a miss in the cache (the
    // rows lie apart): the ends of a row a few ahead are fetched meanwhile.
    constexpr int kAhead = 4;
    const std::ptrdiff_t lastPixel = std::ptrdiff_t{4} * (image.width - 1);
    for (int i = 0; i < sampling.rows; ++i) {
        if (i + kAhead < sampling.rows) {
            const std::uint8_t* ahead =
                image.bytes +
                static_cast<std::ptrdiff_t>((i + kAhead) * sampling.step) * image.stride;
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + lastPixel);
        }
        spans[static_cast<std::size_t>(i)] =
            spanOf(image, i * sampling.step, sampling.endStep, background);
    }
    const std::optional<Columns> columns = boardColumns(spans, image.width, sampling.step);
    if (!columns)
        return std::nullopt;
    return gridIn(image, sampling, *columns, background);
}

std::optional<Rgb> otherBackgroundOf(const ImageView& image) {
    if (!bigEnough(image))
        return std::nullopt;
    const Rgb whole = commonestDownTheSides(image, 2, 98);
    if (difference(whole, backgroundOf(image)) <= kSameFill)
        return std::nullopt;
    return whole;
}

std::optional<Grid> locateFullWidthGrid(const ImageView& image) {
    if (!bigEnough(image) || image.height * 10 < image.width * 9)
        return std::nullopt;
    const Sampling sampling = samplingOf(image);
    Columns columns;
    columns.left = 0;
    columns.right = image.width - 1;
    columns.onBoard.assign(static_cast<std::size_t>(sampling.rows), true);
    return gridIn(image, sampling, columns, backgroundOf(image));
}

}  // namespace vellicor::reading::detail
