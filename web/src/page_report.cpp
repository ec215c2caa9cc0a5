/*
 * Turns a read board, its words and its moves into one line of JSON by appending pieces to a
 * single string, without building a tree first. reportLine and noBoardLine are the entry points;
 * appendFile opens the object for both and they close it themselves. The key helpers start with a
 * comma, so they work only after a first member has been written. Keys for the game on screen are
 * added only when the report's game or inferred pointer is set. Nothing is kept between calls.
 */
#include "page_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "page_session.h"
#include "vellicor/values/utf8.h"

namespace vellicor::web {

namespace {

// Writes text as a quoted JSON string, one character per pass, cutting what was handled off the
// front of the view.
void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        // Where plain char is signed, a byte such as 0xC3 would be negative, count as below 0x20
        // and index kHex out of range; the cast prevents that.
        const auto c = static_cast<unsigned char>(text.front());
        std::size_t used = 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = utf8::sequenceLength(text); length > 0) {
            // A valid multi-byte sequence is copied unescaped and skipped as a whole, so é (C3 A9)
            // moves the view on by two bytes.
            out += text.substr(0, length);
            used = length;
        } else {
            out += "\\ufffd";  // whatever the name holds, the line stays JSON
        }
        // After an invalid byte used is still 1, so decoding resumes at the very next byte, and
        // two bad bytes in a row give two replacement characters.
        text.remove_prefix(used);
    }
    out += '"';
}

// JSON has no NaN or infinity, so these become null. Nine significant digits are enough to get the
// same float back: 0.1f is written as 0.100000001.
void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // What to_chars gives with 9 significant digits, which this library has not got; the page's
    // C library knows only the C locale, so no decimal comma can come.
    char text[32];
    // The longest result, such as -1.17549435e-38, has 15 characters, so the text is never cut and
    // length stays within the buffer.
    const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    out.append(text, static_cast<std::size_t>(length));
}

void appendInt(std::string& out, long value) {
    char text[24];
    // to_chars writes no terminating zero, so the end comes from result.ptr. A 64-bit long needs
    // at most 20 characters, sign included.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// ", \"key\": value"
void appendIntKey(std::string& out, std::string_view key, long value) {
    // The key goes in unescaped, so it must be plain text without quotes or backslashes; the
    // callers here pass literals.
    out += ", \"";
    out += key;
    out += "\": ";
    appendInt(out, value);
}

void appendBool(std::string& out, std::string_view key, bool value) {
    out += ", \"";
    out += key;
    out += value ? "\": true" : "\": false";
}

void appendColor(std::string& out, const OptionalColor& color) {
    if (!color) {
        out += "null";
        return;
    }
    const float parts[] = {color->red, color->green, color->blue, color->alpha};
    out += '[';
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            out += ", ";
        appendNumber(out, parts[i]);
    }
    out += ']';
}

// The words carry their own JSON quotes, so the caller appends them raw and a tile with neither
// owner can be a bare null.
std::string_view ownerWord(TileOwner owner) {
    return owner == TileOwner::Player     ? "\"player\""
           : owner == TileOwner::Opponent ? "\"opponent\""
                                          : "null";
}

void appendTiles(std::string& out, const PageReport& report) {
    const ReadBoard& board = report.board;
    // The list ends with the shortest of the three. The tiles and the corrections are indexed
    // alike but not measured here, so they must reach at least as far.
    const std::size_t count =
        std::min({board.values.size(), board.colors.size(), report.letters.size()});
    out += ", \"tiles\": [";
    for (std::size_t i = 0; i < count; ++i) {
        const reading::Tile& tile = board.tiles[i];
        out += i > 0 ? ", {\"letter\": " : "{\"letter\": ";
        appendString(out, report.letters[i]);
        out += ", \"color\": ";
        appendColor(out, board.colors[i]);
        appendIntKey(out, "value", board.values[i]);
        out += ", \"owner\": ";
        out += ownerWord(tile.owner);
        appendBool(out, "protected", tile.isProtected);
        appendBool(out, "confident", tile.confident);
        if (report.game)
            appendBool(out, "corrected", report.corrections[i] != 0);
        out += '}';
    }
    out += ']';
}

// Leaves its object open: appendMoves adds further keys to a move before closing it, but closes a
// reply at once. The tile counts are those of the position after the play.
void appendPlay(std::string& out, const game::MoveSearch& search, const game::Play& play) {
    out += "{\"word\": ";
    appendString(out, play.word->word());
    out += ", \"tiles\": [";
    const std::vector<int> tiles = search.tilesInWordOrder(*play.word, play.used);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendInt(out, tiles[i]);
    }
    out += ']';
    appendIntKey(out, "player", tileCount(play.after.player));
    appendIntKey(out, "opponent", tileCount(play.after.opponent));
}

void appendMoves(std::string& out, const PageReport& report) {
    out += ", \"moves\": ";
    const SearchResult& result = report.result;
    // Without a search the value is null, which a reader can tell from the empty list of a search
    // that found no moves.
    if (!result.moveSearch) {
        out += "null";
        return;
    }
    out += '[';
    // The moves come best first, so cutting at rows keeps the best ones; with rows 10 and 3000
    // moves, the first 10 are written.
    for (std::size_t i = 0; i < std::min(result.moves.size(), report.rows); ++i) {
        const game::Move& move = result.moves[i];
        if (i > 0)
            out += ", ";
        appendPlay(out, *result.moveSearch, move.play);
        const Position& after = move.play.after;
        appendIntKey(out, "playerProtected", tileCount(after.protectedOf(Side::Player)));
        appendIntKey(out, "opponentProtected", tileCount(after.protectedOf(Side::Opponent)));
        appendBool(out, "wins", move.wins());
        out += ", \"reply\": ";
        if (move.reply) {
            appendPlay(out, *result.moveSearch, *move.reply);
            out += '}';
        } else {
            out += "null";
        }
        if (report.game)
            appendBool(out, "opponentWins", move.opponentCanWin());
        out += '}';
    }
    out += ']';
}

void appendInferred(std::string& out, const game::Inference& inference) {
    out += ", \"inferred\": ";
    // The key is written even when no move was inferred, then with null; appendGame gives the
    // reason under "whyNot".
    if (!inference.move) {
        out += "null";
        return;
    }
    out += "{\"by\": ";
    appendString(out, game::sideName(inference.move->by));
    out += ", \"words\": [";
    for (std::size_t i = 0; i < inference.words.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendString(out, inference.words[i]);
    }
    out += "]}";
}

// The page's own: the game's name and played words, and what the move since its last board was.
void appendGame(std::string& out, const PageReport& report) {
    // Dereferenced unchecked, so the caller must have tested report.game; inferred may still be
    // null.
    const game::GameRecord& game = *report.game;
    const game::Inference* inferred = report.inferred;
    out += ", \"game\": {\"name\": ";
    appendString(out, game.name());
    // Both counts are taken from the full result, not from the rows listed, so they can exceed the
    // lengths of "words" and "moves".
    appendIntKey(out, "wordsFound", static_cast<long>(report.result.words.size()));
    appendIntKey(out, "movesFound", static_cast<long>(report.result.moves.size()));
    out += ", \"played\": [";
    for (std::size_t i = 0; i < game.played().size(); ++i) {
        const game::PlayedWord& word = game.played()[i];
        out += i > 0 ? ", {\"word\": " : "{\"word\": ";
        appendString(out, word.word);
        out += ", \"by\": ";
        appendString(out, game::sideName(word.by));
        out += '}';
    }
    out += "], \"alreadyPlayed\": ";
    if (inferred && inferred->alreadyPlayed)
        appendString(out, *inferred->alreadyPlayed);
    else
        out += "null";
    out += ", \"whyNot\": ";
    // An empty string means there is nothing to explain: either no inference was given or it did
    // find a move.
    appendString(out, inferred && !inferred->move ? inferred->why : std::string());
    out += '}';
}

// Opens the line's outer object and leaves it open, so it has to come first and the caller has to
// add the closing brace.
void appendFile(std::string& out, const std::string& file) {
    out += "{\"file\": ";
    if (file.empty())
        out += "null";
    else
        appendString(out, file);
}

}  // namespace

std::string reportLine(const PageReport& report) {
    std::string out;
    // About what a move takes, so that a board of thousands of moves grows the text only once.
    out.reserve(2048 + 160 * std::min(report.result.moves.size() + report.result.words.size(),
                                      report.rows));
    appendFile(out, report.file);
    out += ", \"status\": \"scanned\", \"background\": ";
    appendColor(out, report.board.background);
    appendTiles(out, report);
    const reading::BoardRect& rect = report.board.rect;
    out += ", \"board\": {\"x\": ";
    appendInt(out, rect.x);
    appendIntKey(out, "y", rect.y);
    appendIntKey(out, "size", rect.size);
    out += "}, \"theme\": ";
    if (report.board.theme)
        appendString(out, *report.board.theme);
    else
        out += "null";
    out += ", \"words\": [";
    for (std::size_t i = 0; i < std::min(report.result.words.size(), report.rows); ++i) {
        const FoundWord& word = report.result.words[i];
        out += i > 0 ? ", {\"word\": " : "{\"word\": ";
        appendString(out, word.word);
        appendIntKey(out, "score", word.score);
        out += '}';
    }
    out += ']';
    if (report.inferred)
        appendInferred(out, *report.inferred);
    appendMoves(out, report);
    if (report.game)
        appendGame(out, report);
    out += '}';
    return out;
}

// A named file also prefixes the error: "a.png" with reason "too small" gives "a.png: too small".
// Without a name the reason stands alone and "file" is null.
std::string noBoardLine(const std::string& file, std::string_view reason) {
    std::string out;
    appendFile(out, file);
    out += ", \"status\": \"no-board\", \"error\": ";
    appendString(out, file.empty() ? std::string(reason) : file + ": " + std::string(reason));
    out += '}';
    return out;
}

}  // namespace vellicor::web
