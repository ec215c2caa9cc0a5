// How the loading thread and the main thread share the board state.
//
// Only the dictionary is shared, and it guards itself (see dictionary.h): the loading thread
// appends records that never move, so results and playedWords may point at them.
//
// Everything else (the tile records, loaded_, the results, the played words, the value classes) is
// touched on the main thread only. In particular the end of the load does not look at the tile
// records or write loaded_ itself: it queues a task on the main thread that recomputes loaded_
// from the tile records and runs start(). The test therefore always sees a board that the main
// thread has finished storing, and loaded_ needs no lock.

#include "vellicor/board_state.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "vellicor/game/reply_worker.h"

namespace vellicor {

void BoardHost::logLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

BoardState::BoardState(BoardHost& host) : host_(host), tiles_(kTiles) {}

BoardState::~BoardState() = default;

void BoardState::searchRepliesAside(bool aside) {
    if (!aside) {
        replyWorker_.reset();
        return;
    }
    if (replyWorker_) {
        return;
    }
    // The worker's result is handed to the main thread, where it counts only if the rows are
    // still those it was searched for.
    replyWorker_ = std::make_unique<game::ReplyWorker>(
        [this](std::uint64_t generation, std::vector<game::Move> best) {
            host_.queueOnMainThread([this, generation, best = std::move(best)]() mutable {
                if (generation != movesGeneration_ || best.size() > moves_.size()) {
                    return;
                }
                std::move(best.begin(), best.end(), moves_.begin());
                host_.repliesFound();
            });
        });
}

void BoardState::setValueClasses(const std::vector<int>* values) {
    if (!values) {
        return;
    }
    std::string digits;
    digits.reserve(values->size());
    for (const int value : *values) {
        digits += std::to_string(value);  // as "%i" formats it
    }
    valueClasses_ = std::move(digits);
    // The letters follow (setCharacters): moves wait for them.
    lettersPending_ = true;
    start();
}

void BoardState::setColors(const std::vector<Color>* colors) {
    if (!colors) {
        return;
    }
    // A 26th colour has no tile to go to.
    const std::size_t count = std::min(colors->size(), tiles_.size());
    for (std::size_t i = 0; i < count; ++i) {
        tiles_[i].color = (*colors)[i];
    }
}

void BoardState::setCharacters(const std::vector<std::string>* letters) {
    if (!letters) {
        return;
    }
    const std::size_t count = std::min(letters->size(), tiles_.size());
    for (std::size_t i = 0; i < count; ++i) {
        tiles_[i].character = (*letters)[i];
    }
    lettersPending_ = false;
    applyCorrections();
    loaded_ = boardPresent();
    host_.queueOnMainThread([this] { start(); });
}

bool BoardState::correctLetter(int tile, char letter) {
    if (!loaded_ || tile < 0 || tile >= kTiles || letter < 'A' || letter > 'Z') {
        return false;
    }
    corrections_[static_cast<std::size_t>(tile)] = letter;
    applyCorrections();
    start();
    return true;
}

void BoardState::applyCorrections() {
    for (std::size_t i = 0; i < corrections_.size(); ++i) {
        if (corrections_[i] != 0) {
            tiles_[i].character = std::string(1, corrections_[i]);
        }
    }
}

bool BoardState::corrected(int tile) const {
    return tile >= 0 && tile < kTiles && corrections_[static_cast<std::size_t>(tile)] != 0;
}

bool BoardState::unsure(int tile) const {
    return tile >= 0 && tile < kTiles && (unsureTiles_ >> tile & 1U) != 0 && !corrected(tile);
}

void BoardState::start() {
    if (!loaded_) {
        return;
    }
    std::string letters;
    letters.reserve(tiles_.size());
    for (const TileRecord& tile : tiles_) {
        // A tile that holds only a colour gives the pool a non-letter, so that every later letter
        // still pairs with its own value-class digit.
        letters += tile.character ? std::string_view(*tile.character) : std::string_view(" ");
    }
    const LetterPool pool(letters,
                          valueClasses_ ? std::string_view(*valueClasses_) : std::string_view());
    results_ = findWords(pool);
    removePlayedWords();
    findMoves(pool);
    host_.searchFinished();
}

std::optional<std::vector<const WordRecord*>> BoardState::findWords(const LetterPool& pool) {
    const std::vector<ScoredWord> found = dictionary_.findWords(pool);
    scores_.clear();
    if (found.empty())
        return std::nullopt;
    std::vector<const WordRecord*> records;
    records.reserve(found.size());
    for (const ScoredWord& word : found) {
        records.push_back(word.record);
        scores_.emplace(word.record, word.score);
    }
    return records;
}

int BoardState::scoreOf(const WordRecord& record) const {
    const auto found = scores_.find(&record);
    return found != scores_.end() ? found->second : 0;
}

void BoardState::removePlayedWords() {
    if (refused_.empty()) {
        return;
    }
    // A played word's duplicates and prefixes go with it: the game refuses them by their text.
    const auto refused = [this](const WordRecord* record) {
        return refused_.refuses(record->word());
    };
    if (results_) {
        std::erase_if(*results_, refused);
    }
    if (std::erase_if(moves_, [&](const game::Move& move) { return refused(move.play.word); }) >
        0) {
        ++movesGeneration_;  // replies on their way were searched for the rows before
    }
}

void BoardState::setRefusedWords(game::RefusedWords refused) {
    refused_ = std::move(refused);
    removePlayedWords();
}

void BoardState::loadWords(const std::filesystem::path& folder, std::span<const std::byte> image) {
    dictionary_.load(
        folder, [this](const std::string& line) { host_.logLine(line); }, image);
    // The tile records and loaded_ belong to the main thread (see the top of this file).
    host_.queueOnMainThread([this] {
        loaded_ = boardPresent();
        start();
    });
}

void BoardState::findMoves(const LetterPool& pool) {
    moves_.clear();
    moveSearch_.reset();
    ++movesGeneration_;
    if (!position_ || lettersPending_) {
        return;
    }
    // One character per tile, so that each letter keeps its tile's index.
    std::string letters(tiles_.size(), ' ');
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].character && tiles_[i].character->size() == 1) {
            letters[i] = tiles_[i].character->front();
        }
    }
    moveSearch_.emplace(letters, *position_);
    if (!results_) {
        return;
    }
    // The opponent's replies may use any word the letters spell, also those that take nothing
    // of the player's, so the dictionary is asked for them all, in its own order.
    // The game refuses the played words to the opponent too.
    std::vector<const WordRecord*> spellable = dictionary_.spelledBy(pool);
    std::erase_if(spellable,
                  [this](const WordRecord* record) { return refused_.refuses(record->word()); });
    const std::vector<const WordRecord*> candidates(results_->begin(), results_->end());
    if (!replyWorker_) {
        moves_ = moveSearch_->findMoves(candidates, spellable, moveSettings_);
        return;
    }
    moves_ = moveSearch_->rankMoves(candidates);
    const std::size_t searched = std::min(moveSettings_.repliesSearched, moves_.size());
    if (searched > 0) {
        replyWorker_->post(movesGeneration_, *moveSearch_,
                           {moves_.begin(), moves_.begin() + static_cast<std::ptrdiff_t>(searched)},
                           spellable, moveSettings_);
    }
}

int BoardState::rowCount() const {
    if (moveSearch_) {
        return static_cast<int>(moves_.size());
    }
    return results_ ? static_cast<int>(results_->size()) : 0;
}

const WordRecord& BoardState::rowAt(int row) const {
    if (moveSearch_) {
        return *moves_[static_cast<std::size_t>(row)].play.word;
    }
    return *(*results_)[static_cast<std::size_t>(row)];
}

void BoardState::playRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (moveSearch_) {
        const auto move = moves_.begin() + row;
        const WordRecord* const record = move->play.word;
        moves_.erase(move);
        ++movesGeneration_;  // replies on their way were searched for the rows before
        refused_.add(record->word());
        // A reply found before the click may be the word just played, or a prefix of it: the
        // game would refuse it, so it is shown as not searched until the next search.
        for (game::Move& other : moves_) {
            if (other.reply && refused_.refuses(other.reply->word->word())) {
                other.reply.reset();
                other.replySearched = false;
            }
        }
        const auto at = std::find(results_->begin(), results_->end(), record);
        if (at != results_->end()) {
            playedWords_.push_back(*at);
            results_->erase(at);
        }
        return;
    }
    const auto at = results_->begin() + row;
    playedWords_.push_back(*at);
    refused_.add((*at)->word());
    results_->erase(at);
}

std::vector<const WordRecord*> BoardState::spelledBy(const LetterPool& pool) {
    return dictionary_.spelledBy(pool);
}

std::size_t BoardState::wordCount() const {
    return dictionary_.size();
}

void BoardState::forEachWord(const std::function<void(WordRecord&)>& f) {
    dictionary_.forEachWord(f);
}

bool BoardState::boardPresent() const {
    return !tiles_.empty() && tiles_.back().holdsAnyKey();
}

}  // namespace vellicor
