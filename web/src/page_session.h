// The web page's session: the dictionary taken from the word image, the board read from a
// picture's pixels, the player's corrections, the words and moves with the opponent's replies, and
// each game's played words with the move read since that game's last board. Every answer is one
// line of JSON, the shape of `vellicor-scan --json --moves`. Single-threaded: the page makes every
// call from one thread, and the core runs no thread of its own here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "page_report.h"
#include "vellicor/game/game_record.h"
#include "vellicor/game/inference.h"
#include "vellicor/reading/board.h"
#include "vellicor/values/color.h"
#include "vellicor/values/position.h"
#include "vellicor/words/dictionary.h"

namespace vellicor::web {

// What the page knows of one board as read: the tiles as the readers hand them out, and what the
// general reader adds (owners, protection, confidence, square and theme).
struct ReadBoard {
    OptionalColor background;
    std::vector<int> values;
    std::vector<Color> colors;
    std::vector<std::string> letters;
    std::optional<Position> position;
    std::array<reading::Tile, kTiles> tiles{};
    reading::BoardRect rect;
    std::optional<std::string> theme;
};

class PageSession {
  public:
    // Room for the word image's bytes, aligned as the image needs; the page copies the fetched
    // file there, then calls openWordImage. The buffer lives as long as the session.
    std::byte* wordImageBuffer(std::size_t size);
    // Takes the words of the image in the buffer; false, with no words, for a damaged image.
    bool openWordImage();
    [[nodiscard]] std::size_t wordCount() const { return dictionary_.size(); }

    // Room for a picture's pixels: 4 bytes a pixel, red, green, blue, alpha, straight (not
    // premultiplied) as a canvas gives them, row by row from the top.
    std::uint8_t* pictureBuffer(int width, int height);
    // Reads the picture in the buffer. With remember, it becomes the board on screen: its game's
    // played words are refused and the move since the game's last board is read; without, the
    // answer is exactly the command-line tool's for that picture, and nothing here changes.
    std::string readPicture(const std::string& file, bool remember);

    // The board on screen again, with tile (0..24) read as letter ('A'..'Z'); until the next
    // picture. An empty string without a board or for a tile or letter out of range.
    std::string correctTile(int tile, char letter);
    // Plays word (lower case) as the player's in the board's game; the board on screen again.
    std::string play(const std::string& word);
    // Takes back the game's last played word; the board on screen again.
    std::string undo();
    // The board on screen, as readPicture answered for it with every change since; empty
    // without one.
    [[nodiscard]] std::string current();
    // How many of the words and moves the answers for the board on screen list (all, unless
    // set); the rest are counted. The board on screen again, with as many rows.
    std::string showRows(std::size_t rows);

    // A game file (game/game_file.h) kept by the page; false when it cannot be read.
    bool rememberGame(const std::string& text);
    // The file of the game on screen to keep, whole; empty when no word of it was played.
    [[nodiscard]] std::string gameFile() const;
    // The name of the game on screen (its 25 letters), or empty.
    [[nodiscard]] std::string gameName() const;

  private:
    struct Screen {
        std::string file;
        ReadBoard board;
        std::array<char, kTiles> corrections{};
        std::optional<game::Inference> inferred;
        std::optional<SearchResult> result;  // until the letters or the played words change
    };

    [[nodiscard]] game::GameRecord* recordOf(const std::string& name);
    [[nodiscard]] const game::GameRecord* recordOf(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> lettersOf(const Screen& screen) const;
    void observe(Screen& screen);
    [[nodiscard]] std::string report(Screen& screen, const game::GameRecord* record);

    Dictionary dictionary_;
    std::vector<std::uint64_t> imageWords_;  // the word image's bytes, 8-byte aligned
    std::size_t imageSize_ = 0;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::optional<Screen> screen_;
    std::size_t rows_ = static_cast<std::size_t>(-1);
    std::vector<game::GameRecord> games_;
};

}  // namespace vellicor::web
