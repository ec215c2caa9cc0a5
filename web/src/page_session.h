// The web page's session: the core's Session with the dictionary taken from the word image, the
// picture's pixels handed in by the page, the games kept in the page's storage, and every answer
// one line of JSON: the command-line tool's (`vellicor-scan --json --moves`), with what the page
// alone shows under its own key "page". Single-threaded: the page makes every call from one
// thread, and the session starts no thread of its own here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "page_storage.h"
#include "vellicor/session/session.h"

namespace vellicor::web {

class PageSession {
  public:
    PageSession();

    // Room for the word image's bytes, aligned as the image needs; the page copies the fetched
    // file there, then calls openWordImage. The buffer lives as long as the session.
    std::byte* wordImageBuffer(std::size_t size);
    // Takes the words of the image in the buffer; false, with no words, for a damaged image.
    bool openWordImage();

    // Room for a picture's pixels: 4 bytes a pixel, red, green, blue, alpha, straight (not
    // premultiplied) as a canvas gives them, row by row from the top.
    std::uint8_t* pictureBuffer(int width, int height);
    // Reads the picture in the buffer. With remember, it becomes the board on screen: its game's
    // played words are refused and the move since the game's last board is read; without, the
    // answer is the command-line tool's for that picture alone, and nothing here changes.
    std::string readPicture(const std::string& file, bool remember);

    // The calls below change the board on screen and answer with it anew (empty without one).
    // Tile (0..24) read as letter ('A'..'Z'), until the next picture.
    std::string correctTile(int tile, char letter);
    // The player played the word of row (as listed).
    std::string playRow(std::size_t row);
    // The player says which of the words that fit the last move was played.
    std::string choose(const std::string& word);
    // Takes back the game's last played word.
    std::string undo();
    // The engine thinks about the board on screen for seconds, here and now (the page's thread
    // waits: the page asks once the list is on screen), for the player; the answer then carries
    // the tool's "engine" key, and "page" its verdict in plain words. The answer as it was when
    // the owners are not known.
    std::string think(double seconds);
    // How many words and moves the answers list (all, unless set); the rest are counted.
    std::string showRows(std::size_t rows);
    [[nodiscard]] std::string current() const;

    // Where the page keeps its games: read, the stored file of a game by its name as the browser
    // holds it now, is asked whenever a game is loaded or changed.
    void readGamesWith(PageStorage::Read read) { storage_.readWith(std::move(read)); }
    // Whether a game file that the page kept can be read (one that cannot is set aside).
    [[nodiscard]] static bool readableGame(const std::string& text) {
        return PageStorage::readable(text);
    }
    // The games written since the last call, as a JSON array of {"name", "text", "setAside"},
    // for the page to keep at once (setAside: the file they replace is to be set aside first).
    [[nodiscard]] std::string takeWrittenGames();
    // One of those that the browser refused to keep: offered again with the game's next change.
    void keepUnstored(const std::string& name, const std::string& text, bool setAside) {
        storage_.keepUnstored({name, text, setAside});
    }
    // The game on screen as stored now, after another tab of the page wrote it: its played words
    // taken in and the board answered anew; empty when nothing changed.
    std::string rereadGame();

  private:
    [[nodiscard]] ImageView picture();
    // The board on screen in the tool's JSON with the page's key added.
    [[nodiscard]] std::string answer() const;

    PageStorage storage_;
    Session session_;
    std::vector<std::uint64_t> imageWords_;  // the word image's bytes, 8-byte aligned
    std::span<const std::byte> image_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string file_;
    std::size_t rows_ = static_cast<std::size_t>(-1);
};

}  // namespace vellicor::web
