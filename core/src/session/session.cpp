// How the session's threads meet its owner's.
//
// The loader appends to the dictionary, which guards itself (see dictionary.h), and the reply
// worker reads records that never move once published. Neither touches anything else of the
// session: each leaves its result in the inbox (under its lock) and calls the wake hook, and the
// owner's deliver() takes the inbox in on the owner's thread. Everything outside the dictionary
// and the inbox belongs to the owner's thread alone.
#include "vellicor/session/session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "vellicor/game/game_memory.h"
#include "vellicor/game/move_search.h"
#include "vellicor/game/reply_worker.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/session/turn_text.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"

namespace vellicor {

namespace {

constexpr char kHoleLetter = ' ';

Placement placementOf(const game::MoveSearch& search, const game::Play& play) {
    return {play.word->word(), search.tilesInWordOrder(*play.word, play.used),
            tileCount(play.after.player), tileCount(play.after.opponent)};
}

}  // namespace

struct Session::State {
    explicit State(Hooks givenHooks, Settings givenSettings)
        : hooks(std::move(givenHooks)),
          settings(std::move(givenSettings)),
          memory(nullptr, settings.typedWords) {}

    Hooks hooks;
    Settings settings;
    Dictionary dictionary;
    bool loaded = false;      // the load's end taken in
    bool gameUnread = false;  // a board came before the whole dictionary: its game waits
    game::GameMemory memory;

    // The answer of the latest search.
    std::array<char, kTiles> corrections{};  // 0: the tile keeps the letter as read
    std::vector<ScoredWord> words;           // best first, the refused ones gone
    std::vector<ScoredWord> candidates;      // the words the moves were ranked from
    std::optional<game::MoveSearch> moveSearch;
    std::vector<game::Move> moves;
    std::uint64_t generation = 0;  // changes whenever moves does
    game::RefusedWords refused;
    std::string moveLine;

    // Filled by the threads, taken in by deliver().
    struct RepliesFound {
        std::uint64_t generation;
        std::vector<game::Move> best;
    };
    std::mutex inboxMutex;
    bool loadEnded = false;
    std::optional<RepliesFound> replies;

    std::unique_ptr<game::ReplyWorker> replyWorker;  // while replies are searched aside
    std::thread loader;                              // last: joined before the rest goes

    void log(const std::string& line) const {
        if (hooks.log)
            hooks.log(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    void changed() const {
        if (hooks.changed)
            hooks.changed();
    }
};

Session::Session(Hooks hooks, Settings settings)
    : state_(std::make_unique<State>(std::move(hooks), std::move(settings))) {
    State& state = *state_;
    if (!state.hooks.wake || !state.settings.repliesAside)
        return;
    state.replyWorker = std::make_unique<game::ReplyWorker>(
        [&state](std::uint64_t generation, std::vector<game::Move> best) {
            {
                std::lock_guard lock(state.inboxMutex);
                state.replies = State::RepliesFound{generation, std::move(best)};
            }
            state.hooks.wake();
        });
}

Session::~Session() {
    if (state_->loader.joinable())
        state_->loader.join();
}

void Session::loadDictionary(const std::filesystem::path& folder,
                             std::span<const std::byte> image) {
    State& state = *state_;
    const auto load = [&state, folder, image] {
        state.dictionary.load(
            folder, [&state](const std::string& line) { state.log(line); }, image);
    };
    if (!state.hooks.wake) {
        load();
        finishLoading();
        return;
    }
    // The load and whatever the owner does meanwhile (decoding the first picture) are the two
    // long parts of a start, and neither needs the other.
    state.loader = std::thread([&state, load] {
        load();
        {
            std::lock_guard lock(state.inboxMutex);
            state.loadEnded = true;
        }
        state.hooks.wake();
    });
}

bool Session::loadWordImage(std::span<const std::byte> image) {
    const std::optional<WordImage> opened = WordImage::open(image);
    if (!opened)
        return false;
    state_->dictionary.appendImage(*opened);
    finishLoading();
    return true;
}

void Session::waitForDictionary() {
    if (!state_->loader.joinable())
        return;
    state_->loader.join();
    deliver();
}

bool Session::dictionaryLoaded() const {
    return state_->loaded;
}

void Session::deliver() {
    State& state = *state_;
    bool loadEnded = false;
    std::optional<State::RepliesFound> replies;
    {
        std::lock_guard lock(state.inboxMutex);
        loadEnded = std::exchange(state.loadEnded, false);
        replies = std::exchange(state.replies, std::nullopt);
    }
    if (loadEnded) {
        if (state.loader.joinable())
            state.loader.join();  // it has nothing left to do but end
        finishLoading();
    }
    // Replies count only for the rows they were searched for.
    if (replies && replies->generation == state.generation &&
        replies->best.size() <= state.moves.size()) {
        std::move(replies->best.begin(), replies->best.end(), state.moves.begin());
        state.changed();
    }
}

void Session::finishLoading() {
    State& state = *state_;
    state.loaded = true;
    if (board_) {
        if (state.gameUnread)
            readGame();
        search();
    }
    state.changed();
}

void Session::rememberGamesIn(game::GameStorage* storage) {
    state_->memory.setStorage(storage);
}

reading::Board Session::showPicture(const ImageView& image, const DeviceProfile& profile,
                                    reading::ReaderChoice reader, bool samePicture) {
    reading::Board board = readPicture(image, profile, reader);
    if (!board.read())
        return board;
    if (!samePicture)
        state_->corrections.fill(0);
    show(board, reader);
    return board;
}

void Session::showBoard(reading::Board board) {
    state_->corrections.fill(0);
    show(std::move(board), std::nullopt);
}

reading::Board Session::readPicture(const ImageView& image, const DeviceProfile& profile,
                                    reading::ReaderChoice reader) {
    return reading::readBoard(image, profile, reader);
}

void Session::showReadBoard(reading::Board board, reading::ReaderChoice reader) {
    state_->corrections.fill(0);
    show(std::move(board), reader);
}

void Session::show(reading::Board board, std::optional<reading::ReaderChoice> reader) {
    board_ = std::move(board);
    readWith_ = reader;
    lastTurn_.reset();
    if (state_->loaded)
        readGame();
    else
        state_->gameUnread = true;  // the candidates need the whole dictionary
    search();
}

char Session::letter(int tile) const {
    if (!board_ || tile < 0 || tile >= kTiles)
        return 0;
    const auto at = static_cast<std::size_t>(tile);
    if (const char correction = state_->corrections[at]; correction != 0)
        return correction;
    return board_->tiles[at].hole ? kHoleLetter : board_->tiles[at].letter;
}

bool Session::correctLetter(int tile, char letter) {
    if (!board_ || tile < 0 || tile >= kTiles || letter < 'A' || letter > 'Z')
        return false;
    state_->corrections[static_cast<std::size_t>(tile)] = letter;
    search();
    return true;
}

bool Session::corrected(int tile) const {
    return board_ && tile >= 0 && tile < kTiles &&
           state_->corrections[static_cast<std::size_t>(tile)] != 0;
}

bool Session::unsure(int tile) const {
    return board_ && tile >= 0 && tile < kTiles &&
           !board_->tiles[static_cast<std::size_t>(tile)].confident && !corrected(tile);
}

void Session::readGame() {
    State& state = *state_;
    state.gameUnread = false;
    // The game is named by the letters as read: a correction does not make it another game.
    std::vector<std::string> tiles;
    for (const reading::Tile& tile : board_->tiles)
        tiles.emplace_back(1, tile.hole ? kHoleLetter : tile.letter);
    const std::optional<std::string> name = game::gameName(tiles);
    const game::GameMemory::Observation seen = state.memory.observe(
        name, board_->position, [&] { return game::spellableWords(state.dictionary, *name); });
    lastTurn_ = seen.turn;
    // The same board again (each activation reads the newest picture): what was said stands.
    if (!(seen.unchanged && !seen.newGame)) {
        choices_.clear();
        state.moveLine.clear();
        if (seen.turn)
            describeTurn(*seen.turn);
    }
    const game::GameRecord* record = state.memory.current();
    state.refused = record ? record->refused() : game::RefusedWords();
}

void Session::describeTurn(const game::Turn& turn) {
    TurnText text = vellicor::describeTurn(turn);
    state_->moveLine = std::move(text.line);
    choices_ = std::move(text.choices);
    choiceSide_ = text.choiceSide;
}

void Session::search() {
    State& state = *state_;
    if (!board_)
        return;
    std::string letters(kTiles, kHoleLetter);
    std::string valueClasses(kTiles, '0');
    for (int i = 0; i < kTiles; ++i) {
        const auto at = static_cast<std::size_t>(i);
        letters[at] = letter(i);
        valueClasses[at] = static_cast<char>('0' + board_->tiles[at].valueClass());
    }
    const LetterPool pool(letters, valueClasses);
    state.words = state.dictionary.findWords(pool);
    std::erase_if(state.words, [&](const ScoredWord& word) {
        return state.refused.refuses(word.record->word());
    });
    findMoves(letters, pool);
}

void Session::findMoves(const std::string& letters, const LetterPool& pool) {
    State& state = *state_;
    state.moves.clear();
    state.moveSearch.reset();
    state.candidates.clear();
    ++state.generation;
    if (!board_->position)
        return;
    // Kept as they were ranked from: a move's score is its candidate's, whatever leaves the words.
    state.candidates = state.words;
    state.moveSearch.emplace(letters, *board_->position);
    if (state.words.empty())
        return;
    // The opponent's replies may use any word the letters spell, also those that take nothing
    // of the player's, so the dictionary is asked for them all, in its own order. The game
    // refuses the played words to the opponent too.
    std::vector<const WordRecord*> spellable = state.dictionary.spelledBy(pool);
    std::erase_if(spellable,
                  [&](const WordRecord* record) { return state.refused.refuses(record->word()); });
    std::vector<const WordRecord*> candidates;
    candidates.reserve(state.candidates.size());
    for (const ScoredWord& word : state.candidates)
        candidates.push_back(word.record);
    const game::MoveSettings settings{state.settings.repliesSearched};
    if (!state.replyWorker) {
        state.moves = state.moveSearch->findMoves(candidates, spellable, settings);
        return;
    }
    state.moves = state.moveSearch->rankMoves(candidates);
    const std::size_t searched = std::min(settings.repliesSearched, state.moves.size());
    if (searched > 0) {
        state.replyWorker->post(
            state.generation, *state.moveSearch,
            {state.moves.begin(), state.moves.begin() + static_cast<std::ptrdiff_t>(searched)},
            std::move(spellable), settings);
    }
}

std::size_t Session::wordCount() const {
    return state_->words.size();
}

WordAnswer Session::word(std::size_t index) const {
    const ScoredWord& word = state_->words.at(index);
    return {word.record->word(), word.score};
}

bool Session::knowsOwners() const {
    return state_->moveSearch.has_value();
}

std::size_t Session::moveCount() const {
    return state_->moves.size();
}

MoveAnswer Session::move(std::size_t index) const {
    const State& state = *state_;
    const game::Move& move = state.moves.at(index);
    const game::MoveSearch& search = *state.moveSearch;
    MoveAnswer answer;
    answer.play = placementOf(search, move.play);
    answer.playerProtected = tileCount(move.play.after.protectedOf(Side::Player));
    answer.opponentProtected = tileCount(move.play.after.protectedOf(Side::Opponent));
    answer.wins = move.wins();
    answer.opponentCanWin = move.opponentCanWin();
    answer.replySearched = move.replySearched;
    if (move.reply)
        answer.reply = placementOf(search, *move.reply);
    return answer;
}

std::size_t Session::rowCount() const {
    return knowsOwners() ? moveCount() : wordCount();
}

Row Session::row(std::size_t index) const {
    if (!knowsOwners())
        return {word(index), std::nullopt};
    const State& state = *state_;
    const game::Move& move = state.moves.at(index);
    return {{move.play.word->word(), state.candidates.at(move.order).score}, this->move(index)};
}

bool Session::playRow(std::size_t index) {
    State& state = *state_;
    if (index >= rowCount())
        return false;
    const WordRecord* record = nullptr;
    if (knowsOwners()) {
        const auto move = state.moves.begin() + static_cast<std::ptrdiff_t>(index);
        record = move->play.word;
        state.moves.erase(move);
        ++state.generation;  // replies on their way were searched for the rows before
    } else {
        record = state.words[index].record;
    }
    std::erase_if(state.words, [&](const ScoredWord& word) { return word.record == record; });
    state.refused.add(record->word());
    if (state.memory.play(record->word(), Side::Player, game::Source::Clicked)) {
        choices_.clear();
        takeRefusedWords();
    }
    // A reply found before the click may be the word just played, or a prefix of it: the game
    // would refuse it, so it is shown as not searched until the next search.
    for (game::Move& other : state.moves) {
        if (other.reply && state.refused.refuses(other.reply->word->word())) {
            other.reply.reset();
            other.replySearched = false;
        }
    }
    return true;
}

void Session::takeRefusedWords() {
    State& state = *state_;
    const game::GameRecord* record = state.memory.current();
    state.refused = record ? record->refused() : game::RefusedWords();
    // A played word's duplicates and prefixes go with it: the game refuses them by their text.
    std::erase_if(state.words, [&](const ScoredWord& word) {
        return state.refused.refuses(word.record->word());
    });
    if (std::erase_if(state.moves, [&](const game::Move& move) {
            return state.refused.refuses(move.play.word->word());
        }) > 0) {
        ++state.generation;
    }
}

const game::GameRecord* Session::game() const {
    return state_->memory.current();
}

bool Session::choose(const std::string& word) {
    if (std::find(choices_.begin(), choices_.end(), word) == choices_.end())
        return false;
    state_->memory.choose(word, choiceSide_);
    state_->moveLine = playedSentence(choiceSide_, word);
    choices_.clear();
    takeRefusedWords();
    return true;
}

std::optional<game::PlayedWord> Session::undo() {
    const game::GameRecord* record = game();
    if (!record || record->played().empty())
        return std::nullopt;
    return removePlayed(record->played().size() - 1);
}

std::optional<Side> Session::toMove() const {
    if (lastTurn_)
        return lastTurn_->toMove;
    const game::GameRecord* record = game();
    return record ? record->toMove() : std::nullopt;
}

std::string Session::turnLine() const {
    return turnSentence(toMove());
}

std::optional<game::PlayedWord> Session::removePlayed(std::size_t index) {
    std::optional<game::PlayedWord> taken = state_->memory.remove(index);
    if (!taken)
        return taken;
    state_->moveLine = upperCase(taken->word) + " is listed again.";
    takeRefusedWords();
    // The words it refused come back only with a fresh search.
    search();
    return taken;
}

std::string Session::gameLine() const {
    const std::string& problem = memoryProblem();
    if (problem.empty())
        return state_->moveLine;
    const std::string said = "Played words cannot be remembered. " + problem;
    return state_->moveLine.empty() ? said : state_->moveLine + ' ' + said;
}

const std::string& Session::memoryProblem() const {
    return state_->memory.problem();
}

}  // namespace vellicor
