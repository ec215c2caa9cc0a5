// One board as read from a picture, whichever reader read it: 25 tiles with letter, fill, owner and
// protection, the game position, where the board lies in the picture, its theme, and whether it was
// read at all (with the reason when not). Plain values; the readers are pure and may run on any
// thread, one call per picture.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "vellicor/reading/default_reader.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/reading/reader_choice.h"
#include "vellicor/values/color.h"
#include "vellicor/values/position.h"

namespace vellicor::reading {

struct Tile {
    bool hole = false;  // no tile here: it was lifted into the word row
    char letter = 0;    // 'A'..'Z'; 0 for a hole
    Color fill;         // the tile's colour as read (the default reader: its class's colour)
    TileOwner owner = TileOwner::Unknown;
    bool isProtected = false;  // every orthogonal neighbour has the same owner; never unclaimed
    bool confident = false;    // letter and owner were read with confidence

    // 2 for an opponent's tile that is not protected, 1 for an unclaimed tile, 0 otherwise.
    [[nodiscard]] int valueClass() const;
};

// The board's square in pixels of the picture: top-left corner and side.
struct BoardRect {
    int x = 0;
    int y = 0;
    int size = 0;

    friend bool operator==(const BoardRect&, const BoardRect&) = default;
};

enum class BoardStatus {
    Read,       // every tile is there; see Tile::confident for each one
    NoBoard,    // the picture shows no board of the game
    Composing,  // tiles are lifted into the word row, leaving holes
    CutOff,     // the board runs past the picture's edge
};

struct Board {
    BoardStatus status = BoardStatus::NoBoard;
    std::string reason;                // a sentence saying what is wrong, unless Read
    std::array<Tile, kTiles> tiles;    // board order, row by row from the top-left
    std::optional<Position> position;  // none when an owner could not be told
    BoardRect rect;                    // where the board was found (Read, Composing, CutOff)
    // The known theme's name ("default", "dark", ...); none when the fills seen fit more than one.
    std::optional<std::string> theme;
    // The picture's pixel at (1, 1), which the reports give as the board's background; no colour
    // for a picture under 2 x 2 pixels or a board typed by hand. Set by readBoard.
    OptionalColor background;

    [[nodiscard]] bool read() const { return status == BoardStatus::Read; }
    // Every tile's letter and owner read with confidence.
    [[nodiscard]] bool allConfident() const;
};

// The fill theme draws a tile of role in (the role codes of roleCodes(): g b B r R), for drawing a
// board that no picture showed; a theme with several shades of a role gives the first. None for a
// theme or role not known.
[[nodiscard]] OptionalColor themeFill(std::string_view theme, char role);

// The status words of the command-line tool's JSON for a board not read: "no-board" for every one
// (composing and cut-off boards are not boards to play on either).
[[nodiscard]] std::string_view statusWord(BoardStatus status);

// Reads a picture of any size: finds the 5 x 5 grid of square tiles from the pixels alone, tells
// owners from the fills and reads each letter with the glyph classifier.
[[nodiscard]] Board readBoardGeneral(const ImageView& image);

// The reader of the device profile's screenshots (fixed geometry, default colours), as a Board.
// Status Read whenever the picture has the profile's size; NoBoard otherwise.
[[nodiscard]] Board readBoardDefault(const ImageView& image, const DeviceProfile& profile);

// Auto: the default reader's board when the picture has the profile's size and the default reader
// is sure of every tile (each in one of its colour classes, each letter from a rule, and each "G",
// which is what a tile fitting no rule reads as, confirmed by the glyph classifier; nor any letter
// that the classifier reads with confidence as another); the general reader's board otherwise.
[[nodiscard]] Board readBoard(const ImageView& image, const DeviceProfile& profile,
                              ReaderChoice choice);

}  // namespace vellicor::reading
