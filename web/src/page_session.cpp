#include "page_session.h"

#include <algorithm>
#include <cstring>

#include "page_report.h"
#include "vellicor/game/game_file.h"
#include "vellicor/game/move_search.h"
#include "vellicor/reading/default_reader.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_image.h"

namespace vellicor::web {

namespace {

// Collects what a reader hands out, as the command-line tool's recorder does.
class Collector : public BoardReceiver {
  public:
    explicit Collector(ReadBoard& board) : board_(board) {}

    void setBoardBackgroundColor(const OptionalColor& color) override { board_.background = color; }
    void setRootBackgroundColor(const OptionalColor&) override {}  // the same pixel again
    void setValueClasses(const std::vector<int>* values) override {
        if (values != nullptr)
            board_.values = *values;
    }
    void setColors(const std::vector<Color>* colors) override {
        if (colors != nullptr)
            board_.colors = *colors;
    }
    void setCharacters(const std::vector<std::string>* letters) override {
        if (letters != nullptr)
            board_.letters = *letters;
    }
    void setPosition(const std::optional<Position>& position) override {
        board_.position = position;
    }

  private:
    ReadBoard& board_;
};

// The desktop decoders hand the readers premultiplied bytes, rounded as Qt rounds them; a canvas
// gives straight ones. Opaque pixels, nearly every pixel of a screenshot, are their own form.
void premultiply(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* pixel = pixels + 4 * i;
        const unsigned alpha = pixel[3];
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned t = pixel[c] * alpha;
            pixel[c] = static_cast<std::uint8_t>((t + (t >> 8) + 0x80) >> 8);
        }
    }
}

// The words and moves that a board's letters and owners give, the game's played words refused.
SearchResult search(Dictionary& dictionary, const std::vector<std::string>& letters,
                    const ReadBoard& board, const game::RefusedWords& refused) {
    SearchResult result;
    std::string poolLetters;
    std::string digits;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        poolLetters += letters[i].empty() ? std::string_view(" ") : std::string_view(letters[i]);
        if (i < board.values.size())
            digits += std::to_string(board.values[i]);
    }
    const LetterPool pool(poolLetters, digits);
    std::vector<ScoredWord> found = dictionary.findWords(pool);
    const auto isRefused = [&](const WordRecord* record) {
        return refused.refuses(record->word());
    };
    std::erase_if(found, [&](const ScoredWord& word) { return isRefused(word.record); });
    for (const ScoredWord& word : found)
        result.words.push_back({word.record->word(), word.score});
    if (!board.position)
        return result;
    std::string tiles(letters.size(), ' ');
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].size() == 1)
            tiles[i] = letters[i].front();
    }
    result.moveSearch.emplace(tiles, *board.position);
    if (found.empty())
        return result;
    std::vector<const WordRecord*> spellable = dictionary.spelledBy(pool);
    std::erase_if(spellable, isRefused);
    std::vector<const WordRecord*> candidates;
    for (const ScoredWord& word : found)
        candidates.push_back(word.record);
    result.moves = result.moveSearch->findMoves(candidates, spellable);
    return result;
}

}  // namespace

std::byte* PageSession::wordImageBuffer(std::size_t size) {
    imageWords_.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    imageSize_ = size;
    return reinterpret_cast<std::byte*>(imageWords_.data());
}

bool PageSession::openWordImage() {
    const std::span bytes(reinterpret_cast<const std::byte*>(imageWords_.data()), imageSize_);
    const std::optional<WordImage> image = WordImage::open(bytes);
    if (!image || dictionary_.size() > 0)
        return false;
    dictionary_.appendImage(*image);
    return true;
}

std::uint8_t* PageSession::pictureBuffer(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    return pixels_.data();
}

std::string PageSession::readPicture(const std::string& file, bool remember) {
    premultiply(pixels_.data(), pixels_.size() / 4);
    const ImageView view{width_, height_, static_cast<std::ptrdiff_t>(width_) * 4, pixels_.data()};
    const DeviceProfile profile;
    const reading::Board board = reading::readBoard(view, profile, reading::ReaderChoice::Auto);
    if (!board.read())
        return noBoardLine(file, board.reason);
    Screen screen;
    screen.file = file;
    Collector collector(screen.board);
    if (board.fromDefaultReader) {
        scanBoardInto(&view, profile, collector);  // exactly the scan of old
    } else {
        reading::handOver(board, view, collector);
    }
    screen.board.tiles = board.tiles;
    screen.board.rect = board.rect;
    screen.board.theme = board.theme;
    if (!remember)
        return report(screen, nullptr);
    screen_ = std::move(screen);
    observe(*screen_);
    return current();
}

void PageSession::observe(Screen& screen) {
    const std::optional<std::string> name = game::gameName(screen.board.letters);
    if (!name)
        return;
    game::GameRecord* record = recordOf(*name);
    if (!record) {
        games_.emplace_back(*name);
        record = &games_.back();
    }
    std::vector<std::string> candidates;
    if (screen.board.position && record->lastPosition()) {
        // No value classes: what a word would score plays no part here.
        const LetterPool pool(*name, std::string_view());
        for (const WordRecord* word : dictionary_.spelledBy(pool)) {
            if (!word->word().empty())
                candidates.push_back(word->word());
        }
    }
    screen.inferred = game::observePosition(*record, screen.board.position, candidates);
}

const game::GameRecord* PageSession::recordOf(const std::string& name) const {
    const auto found = std::find_if(games_.begin(), games_.end(),
                                    [&](const game::GameRecord& r) { return r.name() == name; });
    return found == games_.end() ? nullptr : &*found;
}

game::GameRecord* PageSession::recordOf(const std::string& name) {
    const auto found = std::find_if(games_.begin(), games_.end(),
                                    [&](const game::GameRecord& r) { return r.name() == name; });
    return found == games_.end() ? nullptr : &*found;
}

std::vector<std::string> PageSession::lettersOf(const Screen& screen) const {
    std::vector<std::string> letters = screen.board.letters;
    for (std::size_t i = 0; i < letters.size() && i < screen.corrections.size(); ++i) {
        if (screen.corrections[i] != 0)
            letters[i] = std::string(1, screen.corrections[i]);
    }
    return letters;
}

std::string PageSession::report(Screen& screen, const game::GameRecord* record) {
    const std::vector<std::string> letters = lettersOf(screen);
    if (!screen.result) {
        const game::RefusedWords refused = record ? record->refused() : game::RefusedWords();
        screen.result = search(dictionary_, letters, screen.board, refused);
    }
    PageReport page{screen.file, screen.board, letters, *screen.result};
    if (record) {
        page.game = record;
        page.corrections = screen.corrections;
        page.inferred = screen.inferred ? &*screen.inferred : nullptr;
        page.rows = rows_;
    }
    return reportLine(page);
}

std::string PageSession::showRows(std::size_t rows) {
    rows_ = rows;
    return current();
}

std::string PageSession::current() {
    if (!screen_)
        return {};
    return report(*screen_, recordOf(gameName()));
}

std::string PageSession::correctTile(int tile, char letter) {
    if (!screen_ || tile < 0 || tile >= kTiles || letter < 'A' || letter > 'Z')
        return {};
    screen_->corrections[static_cast<std::size_t>(tile)] = letter;
    screen_->result.reset();
    return current();
}

std::string PageSession::play(const std::string& word) {
    if (screen_) {
        if (game::GameRecord* record = recordOf(gameName())) {
            if (record->play({word, Side::Player, game::Source::Clicked}))
                screen_->result.reset();
        }
    }
    return current();
}

std::string PageSession::undo() {
    if (screen_) {
        if (game::GameRecord* record = recordOf(gameName())) {
            if (record->undo())
                screen_->result.reset();
        }
    }
    return current();
}

bool PageSession::rememberGame(const std::string& text) {
    const std::string::size_type at = text.find("\nletters ");
    if (at == std::string::npos)
        return false;
    const std::string name = text.substr(at + 9, static_cast<std::size_t>(kTiles));
    std::optional<game::GameRecord> record = game::readGameFile(text, name);
    if (!record)
        return false;
    if (game::GameRecord* known = recordOf(name)) {
        *known = std::move(*record);
    } else {
        games_.push_back(std::move(*record));
    }
    return true;
}

std::string PageSession::gameName() const {
    if (!screen_)
        return {};
    return game::gameName(screen_->board.letters).value_or(std::string());
}

std::string PageSession::gameFile() const {
    const game::GameRecord* record = recordOf(gameName());
    if (!record || record->played().empty())
        return {};
    return game::writeGameFile(*record);
}

}  // namespace vellicor::web
