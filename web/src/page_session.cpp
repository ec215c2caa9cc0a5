#include "page_session.h"

#include <algorithm>

#include "vellicor/reading/device_profile.h"
#include "vellicor/session/json_report.h"
#include "vellicor/session/json_writer.h"
#include "vellicor/session/report.h"

namespace vellicor::web {

namespace {

// The desktop decoders hand the readers premultiplied bytes, rounded as Qt rounds them; a canvas
// gives straight ones. Opaque pixels, nearly every pixel of a screenshot, are their own form.
void premultiply(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        if (alpha == 255)
            continue;
        for (std::size_t c = i; c < i + 3; ++c) {
            const unsigned t = pixels[c] * alpha;
            pixels[c] = static_cast<std::uint8_t>((t + (t >> 8) + 0x80) >> 8);
        }
    }
}

// The report of session's board as a JSON line, or of the picture file that showed none.
std::string reportLine(const Session& session, const std::string& file,
                       std::optional<std::size_t> limit, bool engine = false) {
    BoardReport report = reportOf(session, {.limit = limit, .moves = true, .engine = engine});
    if (!file.empty())
        report.file = file;
    return jsonLine(report);
}

std::string noBoardLine(const std::string& file, const reading::Board& board) {
    const std::string error = file.empty() ? board.reason : file + ": " + board.reason;
    BoardReport report = unscannedReport(file, ReportStatus::NoBoard, error);
    if (file.empty())
        report.file.reset();
    return jsonLine(report);
}

// What the page shows beyond the tool's line: the game's played words and the line on it, the
// words that may have made the last move, the tiles still unsure, the rows that lose the game.
std::string pageKey(const Session& session, std::size_t rows) {
    JsonWriter json;
    json.beginObject().key("wordsFound").value(session.wordCount());
    json.key("movesFound").value(session.knowsOwners() ? session.moveCount() : std::size_t{0});
    json.key("unsure").beginArray();
    for (int tile = 0; tile < kTiles; ++tile) {
        if (session.unsure(tile))
            json.value(tile);
    }
    json.endArray().key("corrected").beginArray();
    for (int tile = 0; tile < kTiles; ++tile) {
        if (session.corrected(tile))
            json.value(tile);
    }
    json.endArray().key("opponentWins").beginArray();
    const std::size_t moves = session.knowsOwners() ? std::min(rows, session.moveCount()) : 0;
    for (std::size_t i = 0; i < moves; ++i) {
        if (session.move(i).opponentCanWin)
            json.value(i);
    }
    json.endArray().key("line").value(session.gameLine());
    // The engine's verdict as every front end words it; null until it has thought.
    json.key("engineVerdict");
    if (const std::optional<EngineAnswer>& engine = session.engineAnswer())
        json.value(verdictText(*engine));
    else
        json.null();
    json.key("choices").beginArray();
    for (const std::string& word : session.choices())
        json.value(word);
    json.endArray().key("choiceBy").value(game::sideName(session.choiceSide()));
    json.key("played").beginArray();
    if (const game::GameRecord* game = session.game()) {
        for (const game::PlayedWord& word : game->played()) {
            json.beginObject().key("word").value(word.word);
            json.key("by").value(game::sideName(word.by)).endObject();
        }
    }
    json.endArray().endObject();
    return json.take();
}

}  // namespace

PageSession::PageSession() {
    session_.rememberGamesIn(&storage_);
}

std::byte* PageSession::wordImageBuffer(std::size_t size) {
    imageWords_.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    image_ = {reinterpret_cast<const std::byte*>(imageWords_.data()), size};
    return reinterpret_cast<std::byte*>(imageWords_.data());
}

bool PageSession::openWordImage() {
    return !session_.dictionaryLoaded() && session_.loadWordImage(image_);
}

std::uint8_t* PageSession::pictureBuffer(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    return pixels_.data();
}

ImageView PageSession::picture() {
    premultiply(pixels_);
    return {width_, height_, static_cast<std::ptrdiff_t>(width_) * 4, pixels_.data()};
}

std::string PageSession::readPicture(const std::string& file, bool remember) {
    const ImageView view = picture();
    const DeviceProfile profile;
    if (!remember) {
        // A session of its own, remembering nothing: the image's words are taken in place.
        Session alone;
        alone.loadWordImage(image_);
        const reading::Board board = alone.showPicture(view, profile, reading::ReaderChoice::Auto);
        return board.read() ? reportLine(alone, file, std::nullopt) : noBoardLine(file, board);
    }
    const reading::Board board = session_.showPicture(view, profile, reading::ReaderChoice::Auto);
    if (!board.read())
        return noBoardLine(file, board);
    file_ = file;
    return answer();
}

std::string PageSession::answer() const {
    // "engine" once the engine has an answer about this board (the session drops it when the
    // board changes), so that the lines before a think are the tool's own.
    std::string line = reportLine(session_, file_, rows_, session_.engineAnswer().has_value());
    // The tool's object, closed again after the page's own key.
    line.resize(line.rfind('}'));
    return line + ", \"page\": " + pageKey(session_, rows_) + "}";
}

std::string PageSession::current() const {
    return session_.board() ? answer() : std::string();
}

std::string PageSession::correctTile(int tile, char letter) {
    session_.correctLetter(tile, letter);
    return current();
}

std::string PageSession::playRow(std::size_t row) {
    session_.playRow(row);
    return current();
}

std::string PageSession::choose(const std::string& word) {
    session_.choose(word);
    return current();
}

std::string PageSession::undo() {
    session_.undo();
    return current();
}

std::string PageSession::think(double seconds) {
    ThinkSettings settings;
    settings.seconds = seconds;
    settings.side = Side::Player;
    session_.think(settings);
    return current();
}

std::string PageSession::showRows(std::size_t rows) {
    rows_ = rows;
    return current();
}

std::string PageSession::takeWrittenGames() {
    JsonWriter json;
    json.beginArray();
    for (const PageStorage::Written& game : storage_.takeWritten()) {
        json.beginObject().key("name").value(game.name).key("text").value(game.text);
        json.key("setAside").value(game.setAside).endObject();
    }
    return json.endArray().take();
}

std::string PageSession::rereadGame() {
    return session_.rereadGame() ? current() : std::string();
}

}  // namespace vellicor::web
