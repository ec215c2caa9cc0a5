/*
 * Builds a fully read board from typed letters, with owners given either as a number per tile or
 * as a position. Both overloads start from the same blank board and set each tile's owner before
 * its fill, because the fill is looked up from the valueClass() of the tile itself. The overload
 * taking a position also marks protected tiles and keeps that position on the board.
 */
#include "vellicor/session/typed_board.h"

#include "vellicor/reading/default_reader.h"

namespace vellicor {

namespace {

// Every tile there and sure: a typed letter is what the player says it is.
reading::Board blankBoard(std::string_view letters) {
    reading::Board board;
    board.status = reading::BoardStatus::Read;
    for (std::size_t i = 0; i < board.tiles.size(); ++i) {
        reading::Tile& tile = board.tiles[i];
        // Missing letters become spaces and surplus ones are ignored: "AB" fills tiles 0 and 1 and
        // leaves the rest blank.
        tile.letter = i < letters.size() ? letters[i] : ' ';
        tile.confident = true;
    }
    return board;
}

TileOwner ownerOfValueClass(int valueClass) {
    switch (valueClass) {
        case 2:
            return TileOwner::Opponent;
        case 1:
            return TileOwner::Unclaimed;
        // Every number but 1 and 2, negatives included, gives the player the tile without an
        // error.
        default:
            return TileOwner::Player;
    }
}

}  // namespace

reading::Board typedBoard(std::string_view letters, const std::array<int, kTiles>& valueClasses) {
    reading::Board board = blankBoard(letters);
    for (std::size_t i = 0; i < board.tiles.size(); ++i) {
        reading::Tile& tile = board.tiles[i];
        tile.owner = ownerOfValueClass(valueClasses[i]);
        // Drawn as a scan would redraw the board: the colour class's own replacement.
        tile.fill = replacementColorOfValueClass(tile.valueClass());
    }
    return board;
}

reading::Board typedBoard(std::string_view letters, const Position& owners) {
    reading::Board board = blankBoard(letters);
    const TileMask shielded = owners.protectedOf(Side::Player) | owners.protectedOf(Side::Opponent);
    for (int i = 0; i < kTiles; ++i) {
        reading::Tile& tile = board.tiles[static_cast<std::size_t>(i)];
        tile.owner = owners.ownerOf(i);
        tile.isProtected = (shielded & tileBit(i)) != 0;
        tile.fill = replacementColorOfValueClass(tile.valueClass());
    }
    board.position = owners;
    return board;
}

}  // namespace vellicor
