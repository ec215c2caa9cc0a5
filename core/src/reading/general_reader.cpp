#include <algorithm>
#include <cmath>
#include <limits>

#include "general_parts.h"

namespace vellicor::reading {

namespace {

using detail::Rgb;

Color colorOf(const Rgb& rgb) {
    return {static_cast<float>(rgb.r) / 255.0f, static_cast<float>(rgb.g) / 255.0f,
            static_cast<float>(rgb.b) / 255.0f, 1.0f};
}

int squaredDistance(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// A fill this far (squared, in levels) from every colour of the best theme belongs to none: a
// grey or faded copy, another app. JPEG re-saves stay well inside it.
constexpr int kFarFromTheme = 24 * 24;

struct ThemeChoice {
    std::string_view theme;
    bool ambiguous = false;              // another theme draws these fills as well
    std::array<char, kTiles> role{};     // a role code
    std::array<int, kTiles> distance{};  // squared
};

// The known theme whose colours lie nearest to the fills, each fill taken as its nearest role.
ThemeChoice chooseTheme(const std::array<Rgb, kTiles>& fills,
                        const std::array<bool, kTiles>& holes) {
    ThemeChoice best;
    long bestCost = std::numeric_limits<long>::max();
    const auto colors = detail::knownThemeColors();
    for (std::size_t first = 0; first < colors.size(); ++first) {
        const std::string_view name = colors[first].theme;
        if (first > 0 && colors[first - 1].theme == name)
            continue;  // each theme once: its entries stand together
        ThemeChoice choice;
        choice.theme = name;
        long cost = 0;
        for (int i = 0; i < kTiles; ++i) {
            const auto t = static_cast<std::size_t>(i);
            if (holes[t])
                continue;
            int nearest = std::numeric_limits<int>::max();
            for (std::size_t c = first; c < colors.size() && colors[c].theme == name; ++c) {
                const int d = squaredDistance(fills[t], colors[c].fill);
                if (d < nearest) {
                    nearest = d;
                    choice.role[t] = colors[c].role;
                }
            }
            choice.distance[t] = nearest;
            cost += std::min(nearest, 4 * kFarFromTheme);
        }
        if (cost < bestCost) {
            // Themes that share the fills seen (the dark ones' unclaimed grey) fit alike.
            const bool tie = bestCost - cost <= 25L * kTiles;
            bestCost = cost;
            best = choice;
            best.ambiguous = tie;
        } else if (cost - bestCost <= 25L * kTiles) {
            best.ambiguous = true;
        }
    }
    return best;
}

TileOwner ownerOfRole(char code) {
    if (code == 'g')
        return TileOwner::Unclaimed;
    return code == 'b' || code == 'B' ? TileOwner::Player : TileOwner::Opponent;
}

Board noBoard(std::string reason) {
    Board board;
    board.status = BoardStatus::NoBoard;
    board.reason = std::move(reason);
    return board;
}

// Fewer letters than this read with confidence, and the picture is no board (an upside-down
// photo's letters, another app's squares) rather than a board with doubtful tiles.
constexpr int kLeastSureLetters = 20;
// More holes than this, and the squares are not a board with tiles lifted.
constexpr int kMostHoles = 10;

}  // namespace

Board readBoardGeneral(const ImageView& image) {
    const std::optional<detail::Grid> grid = detail::locateGrid(image);
    if (!grid)
        return noBoard("no board found: the picture shows no 5 x 5 grid of tiles.");
    const BoardRect rect = grid->rect;
    const int tile = rect.size / 5;

    std::array<detail::TileSample, kTiles> samples;
    std::array<Rgb, kTiles> fills;
    std::array<bool, kTiles> holes{};
    int holeCount = 0;
    int rowsInside = 0;
    for (int row = 0; row < 5; ++row) {
        if (rect.y + (row + 1) * tile <= image.height + tile / 20)
            ++rowsInside;
    }
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        const int row = i / 5;
        if (row >= rowsInside)
            continue;
        samples[t] = detail::sampleTile(image, rect.x + (i % 5) * tile, rect.y + row * tile, tile);
        fills[t] = samples[t].fill;
        holes[t] = !samples[t].inked;
        holeCount += holes[t] ? 1 : 0;
    }
    if (holeCount > kMostHoles)
        return noBoard("no board found: the squares found hold no letters.");
    if (rowsInside < 5) {
        Board board = noBoard(
            "the board is cut off: its bottom row of tiles runs past the picture's edge; take "
            "a screenshot of the whole screen.");
        board.status = BoardStatus::CutOff;
        board.rect = rect;
        return board;
    }

    const ThemeChoice theme = chooseTheme(fills, holes);
    int sureLetters = 0;
    Board board;
    board.rect = rect;
    Position position;
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        Tile& out = board.tiles[t];
        if (holes[t]) {
            out.hole = true;
            out.fill = colorOf(fills[t]);
            continue;
        }
        const detail::GlyphMatch match =
            detail::matchGlyph(samples[t].glyph, detail::glyphTemplates());
        out.letter = match.letter != 0 ? match.letter : '?';
        out.fill = colorOf(fills[t]);
        sureLetters += match.confident ? 1 : 0;
        const bool colourSure = !theme.theme.empty() && theme.distance[t] <= kFarFromTheme;
        out.owner = !theme.theme.empty() ? ownerOfRole(theme.role[t]) : TileOwner::Unknown;
        out.confident = match.confident && colourSure && samples[t].uniform;
        if (out.owner == TileOwner::Player)
            position.player |= tileBit(i);
        else if (out.owner == TileOwner::Opponent)
            position.opponent |= tileBit(i);
    }
    // Letters first: the squares of an upside-down photo or another app are no board, holes or
    // not.
    if (sureLetters < std::min(kLeastSureLetters, kTiles - holeCount - 3))
        return noBoard("no board found: the squares found do not hold the game's letters.");
    if (holeCount > 0) {
        board.status = BoardStatus::Composing;
        board.reason =
            "a word is being composed: tiles lifted into the word row leave holes in the board; "
            "clear the word and take the screenshot again.";
        return board;
    }
    if (sureLetters < kLeastSureLetters)
        return noBoard("no board found: the squares found do not hold the game's letters.");
    int themeMisses = 0;
    for (int i = 0; i < kTiles; ++i)
        themeMisses += theme.distance[static_cast<std::size_t>(i)] > kFarFromTheme ? 1 : 0;
    if (theme.theme.empty() || themeMisses > 2)
        return noBoard("no board found: the tiles' colours are not those of the game's themes.");

    // Protection follows from the owners; the shade the game draws is the check. A tile's
    // protection is only as sure as its neighbours' owners: a covered neighbour leaves it open.
    const TileMask guardedPlayer = protectedTiles(position.player);
    const TileMask guardedOpponent = protectedTiles(position.opponent);
    TileMask unsure = 0;
    for (int i = 0; i < kTiles; ++i) {
        if (!board.tiles[static_cast<std::size_t>(i)].confident)
            unsure |= tileBit(i);
    }
    for (int i = 0; i < kTiles; ++i) {
        if ((neighbours(tileBit(i)) & unsure & ~tileBit(i)) != 0)
            board.tiles[static_cast<std::size_t>(i)].confident = false;
    }
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        Tile& out = board.tiles[t];
        const TileMask bit = tileBit(i);
        out.isProtected = ((guardedPlayer | guardedOpponent) & bit) != 0;
        const char code = theme.role[t];
        const bool shadeSaysProtected = code == 'B' || code == 'R';
        if (shadeSaysProtected != out.isProtected)
            out.confident = false;
    }
    board.status = BoardStatus::Read;
    board.position = position;
    // The roles follow from the fills either way; only the name is left open.
    if (!theme.ambiguous)
        board.theme = std::string(theme.theme);
    return board;
}

}  // namespace vellicor::reading
