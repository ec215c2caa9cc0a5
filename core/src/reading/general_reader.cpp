#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "general_parts.h"

namespace vellicor::reading {

namespace {

using detail::Rgb;

using detail::colorOf;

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

// The tiles of one grid as sampled: the rows of tiles inside the picture, each tile's fill and
// whether a letter stands on it.
struct Sampled {
    std::array<detail::TileSample, kTiles> samples;
    std::array<Rgb, kTiles> fills;
    std::array<bool, kTiles> holes{};
    int holeCount = 0;
    int rowsInside = 0;
};

Sampled sampleGrid(const ImageView& image, const BoardRect& rect) {
    const int tile = rect.size / 5;
    Sampled sampled;
    for (int row = 0; row < 5; ++row) {
        if (rect.y + (row + 1) * tile <= image.height + tile / 20)
            ++sampled.rowsInside;
    }
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        const int row = i / 5;
        if (row >= sampled.rowsInside)
            continue;
        sampled.samples[t] =
            detail::sampleTile(image, rect.x + (i % 5) * tile, rect.y + row * tile, tile);
        sampled.fills[t] = sampled.samples[t].fill;
        sampled.holes[t] = !sampled.samples[t].inked;
        sampled.holeCount += sampled.holes[t] ? 1 : 0;
    }
    return sampled;
}

// The tiles classified: letters from the glyph templates, owners from the nearest theme's fills,
// each tile sure only when its letter, its colour and its fill all are.
struct Classified {
    Board board;
    ThemeChoice theme;
    int sureLetters = 0;
};

Classified classifyTiles(const Sampled& sampled, const BoardRect& rect) {
    Classified out;
    out.theme = chooseTheme(sampled.fills, sampled.holes);
    const ThemeChoice& theme = out.theme;
    Board& board = out.board;
    board.rect = rect;
    Position position;
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        Tile& tile = board.tiles[t];
        tile.fill = colorOf(sampled.fills[t]);
        if (sampled.holes[t]) {
            tile.hole = true;
            continue;
        }
        const detail::GlyphMatch match =
            detail::matchGlyph(sampled.samples[t].glyph, detail::glyphTemplates());
        tile.letter = match.letter != 0 ? match.letter : '?';
        out.sureLetters += match.confident ? 1 : 0;
        const bool colourSure = !theme.theme.empty() && theme.distance[t] <= kFarFromTheme;
        tile.owner = !theme.theme.empty() ? ownerOfRole(theme.role[t]) : TileOwner::Unknown;
        tile.confident = match.confident && colourSure && sampled.samples[t].uniform;
        if (tile.owner == TileOwner::Player)
            position.player |= tileBit(i);
        else if (tile.owner == TileOwner::Opponent)
            position.opponent |= tileBit(i);
    }
    board.position = position;
    return out;
}

// Protection follows from the owners; the shade the game draws is the check. A tile's protection
// is only as sure as its neighbours' owners: a covered neighbour leaves it open.
void checkProtection(Board& board, const ThemeChoice& theme) {
    const Position& position = *board.position;
    const TileMask guarded = protectedTiles(position.player) | protectedTiles(position.opponent);
    TileMask unsure = 0;
    for (int i = 0; i < kTiles; ++i) {
        if (!board.tiles[static_cast<std::size_t>(i)].confident)
            unsure |= tileBit(i);
    }
    for (int i = 0; i < kTiles; ++i) {
        const auto t = static_cast<std::size_t>(i);
        Tile& tile = board.tiles[t];
        const TileMask bit = tileBit(i);
        if ((neighbours(bit) & unsure & ~bit) != 0)
            tile.confident = false;
        tile.isProtected = (guarded & bit) != 0;
        const char code = theme.role[t];
        const bool shadeSaysProtected = code == 'B' || code == 'R';
        if (shadeSaysProtected != tile.isProtected)
            tile.confident = false;
    }
}

Board cutOff(const BoardRect& rect) {
    Board board = noBoard(
        "the board is cut off: its bottom row of tiles runs past the picture's edge; take "
        "a screenshot of the whole screen.");
    board.status = BoardStatus::CutOff;
    board.rect = rect;
    return board;
}

// A board cut off at the picture's bottom edge still shows the game's letters in the rows inside
// it; squares that hold none are no board, cut off or not.
Board cutOffOrNone(const Sampled& sampled, const BoardRect& rect) {
    const int inside = sampled.rowsInside * 5;
    int sure = 0;
    for (int i = 0; i < inside; ++i) {
        const auto t = static_cast<std::size_t>(i);
        if (!sampled.holes[t] &&
            detail::matchGlyph(sampled.samples[t].glyph, detail::glyphTemplates()).confident)
            ++sure;
    }
    if (inside == 0 || sure < std::min(kLeastSureLetters, inside - sampled.holeCount - 3))
        return noBoard("no board found: the squares found do not hold the game's letters.");
    return cutOff(rect);
}

// The board in the grid's square, or why the square holds none.
Board readGrid(const ImageView& image, const BoardRect& rect) {
    const Sampled sampled = sampleGrid(image, rect);
    if (sampled.holeCount > kMostHoles)
        return noBoard("no board found: the squares found hold no letters.");
    if (sampled.rowsInside < 5)
        return cutOffOrNone(sampled, rect);

    Classified classified = classifyTiles(sampled, rect);
    Board& board = classified.board;
    // Letters first: the squares of an upside-down photo or another app are no board, holes or
    // not.
    if (classified.sureLetters < std::min(kLeastSureLetters, kTiles - sampled.holeCount - 3))
        return noBoard("no board found: the squares found do not hold the game's letters.");
    if (sampled.holeCount > 0) {
        board.status = BoardStatus::Composing;
        board.position.reset();
        board.reason =
            "a word is being composed: tiles lifted into the word row leave holes in the board; "
            "clear the word and take the screenshot again.";
        return board;
    }
    if (classified.sureLetters < kLeastSureLetters)
        return noBoard("no board found: the squares found do not hold the game's letters.");
    const ThemeChoice& theme = classified.theme;
    const auto themeMisses = std::count_if(theme.distance.begin(), theme.distance.end(),
                                           [](int distance) { return distance > kFarFromTheme; });
    if (theme.theme.empty() || themeMisses > 2)
        return noBoard("no board found: the tiles' colours are not those of the game's themes.");

    checkProtection(board, theme);
    board.status = BoardStatus::Read;
    // The roles follow from the fills either way; only the name is left open.
    if (!theme.ambiguous)
        board.theme = std::string(theme.theme);
    return board;
}

}  // namespace

Board readBoardGeneral(const ImageView& image) {
    const std::optional<detail::Grid> grid = detail::locateGrid(image);
    const Board board = grid ? readGrid(image, grid->rect)
                             : noBoard("no board found: the picture shows no 5 x 5 grid of tiles.");
    if (board.status != BoardStatus::NoBoard)
        return board;
    // The ground may be hidden where the reader first looks for it (a band over the upper sides),
    // or not show at all (a picture cut down to the board, whose tiles fill its width). Only a
    // board that reads, whole or with tiles lifted, counts then.
    std::vector<detail::Grid> others;
    if (const auto background = detail::otherBackgroundOf(image)) {
        if (const auto other = detail::locateGrid(image, *background))
            others.push_back(*other);
    }
    if (const auto fullWidth = detail::locateFullWidthGrid(image))
        others.push_back(*fullWidth);
    for (const detail::Grid& other : others) {
        if (grid && other.rect == grid->rect)
            continue;
        Board found = readGrid(image, other.rect);
        if (found.status == BoardStatus::Read || found.status == BoardStatus::Composing)
            return found;
    }
    return board;
}

}  // namespace vellicor::reading
