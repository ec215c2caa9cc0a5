#include "vellicor/reading/board.h"

#include <algorithm>
#include <vector>

#include "general_parts.h"

namespace vellicor::reading {

namespace {

// The letter the default reader gives a tile that fits none of its rules.
constexpr char kNoRuleLetter = 'G';

// Where the board's background is sampled: inside the screen's corner, off every tile.
constexpr Point kBackgroundPoint{1, 1};

}  // namespace

// Class 2 is an opponent's tile that can be taken and class 1 an unclaimed one. Holes, the
// player's own tiles, protected opponent tiles and tiles of unknown owner all fall to 0.
int Tile::valueClass() const {
    if (hole)
        return 0;
    if (owner == TileOwner::Unclaimed)
        return 1;
    if (owner == TileOwner::Opponent && !isProtected)
        return 2;
    return 0;
}

OptionalColor themeFill(std::string_view theme, char role) {
    for (const detail::ThemeColor& known : detail::knownThemeColors()) {
        if (known.theme == theme && known.role == role) {
            return detail::colorOf(known.fill);
        }
    }
    return std::nullopt;
}

bool Board::allConfident() const {
    return std::all_of(tiles.begin(), tiles.end(), [](const Tile& tile) { return tile.confident; });
}

std::string_view statusWord(BoardStatus status) {
    return status == BoardStatus::Read ? "scanned" : "no-board";
}

Board readBoardDefault(const ImageView& image, const DeviceProfile& profile) {
    Board board;
    if (!profile.acceptsScreenshotSize(image.width, image.height)) {
        board.reason = "the picture is not of the device's screenshot size.";
        return board;
    }
    const std::vector<ScannedTile> scanned = scanTiles(&image, profile);
    // The scan steps 64 points from x = 5 while inside the frame: a width of 320 gives five
    // columns, but 375 also admits x = 325, making 30 tiles, which is refused here.
    if (scanned.size() != kTiles) {
        board.reason = "the device's frame does not hold a board of 5 x 5 tiles.";
        return board;
    }
    board.status = BoardStatus::Read;
    const float scale = profile.scale;
    const int side = static_cast<int>(profile.frameWidth * scale);
    // The board is a square as wide as the screen, flush with its bottom: 320 points at scale 2 in
    // a picture 1136 high give a side of 640 starting at y = 496.
    board.rect = {0, image.height - side, side};
    Position position;
    bool ownersKnown = true;
    for (int i = 0; i < kTiles; ++i) {
        Tile& tile = board.tiles[static_cast<std::size_t>(i)];
        const ClassifiedColor& classified = scanned[static_cast<std::size_t>(i)].classified;
        tile.letter = scanned[static_cast<std::size_t>(i)].letter;
        tile.fill = classified.color;
        tile.owner = classified.owner;
        tile.isProtected = classified.darkShade;
        // A "G" may be a real one or just a tile that matched no rule, so it is not confident on
        // its own.
        tile.confident = classified.owner != TileOwner::Unknown && tile.letter != kNoRuleLetter;
        if (tile.owner == TileOwner::Unknown)
            ownersKnown = false;
        else if (tile.owner == TileOwner::Player)
            position.player |= tileBit(i);
        else if (tile.owner == TileOwner::Opponent)
            position.opponent |= tileBit(i);
    }
    // One unknown owner withholds the whole position, because its tile would otherwise pass for
    // unclaimed in the masks.
    if (ownersKnown)
        board.position = position;
    board.theme = "default";
    return board;
}

std::optional<ReaderChoice> parseReaderChoice(std::string_view word) {
    if (word == "default")
        return ReaderChoice::Default;
    if (word == "general")
        return ReaderChoice::General;
    if (word == "auto")
        return ReaderChoice::Auto;
    return std::nullopt;
}

std::string_view readerWord(ReaderChoice choice) {
    switch (choice) {
        case ReaderChoice::Default:
            return "default";
        case ReaderChoice::General:
            return "general";
        case ReaderChoice::Auto:
            break;
    }
    // Placed after the switch so that a value outside the enumeration also gets a word.
    return "auto";
}

namespace {

Board readWithChoice(const ImageView& image, const DeviceProfile& profile, ReaderChoice choice) {
    if (choice == ReaderChoice::Default)
        return readBoardDefault(image, profile);
    if (choice == ReaderChoice::General)
        return readBoardGeneral(image);

    Board sure = readBoardDefault(image, profile);
    if (!sure.read())
        return readBoardGeneral(image);
    // A board whose every tile fits a rule and has its owner needs no second reading: the general
    // reader costs hundreds of times the rules, and the re-saves that move a probe leave a "G" or
    // an unknown owner behind, which sends them to the check below.
    if (sure.allConfident())
        return sure;
    // The glyph classifier confirms every "G" (what a tile fitting no rule reads as), and a
    // letter it reads with confidence as another one leaves the board to it: a re-saved JPEG can
    // move a probe across the dark test and the rules would name the wrong letter.
    const Board general = readBoardGeneral(image);
    for (std::size_t i = 0; i < sure.tiles.size(); ++i) {
        const Tile& tile = sure.tiles[i];
        if (tile.owner == TileOwner::Unknown)
            return general;
        const Tile& check = general.tiles[i];
        if (tile.letter == kNoRuleLetter) {
            if (!general.read() || !check.confident || check.letter != kNoRuleLetter)
                return general;
        } else if (general.read() && check.confident && check.letter != tile.letter) {
            return general;
        }
    }
    for (Tile& tile : sure.tiles)
        tile.confident = true;
    return sure;
}

}  // namespace

Board readBoard(const ImageView& image, const DeviceProfile& profile, ReaderChoice choice) {
    Board board = readWithChoice(image, profile, choice);
    if (board.read()) {
        board.background = colorAtPixel(kBackgroundPoint, &image);
    }
    return board;
}

}  // namespace vellicor::reading
