// How the session's threads meet its owner's.
//
// The loader appends to the dictionary, which guards itself (see dictionary.h), and the reply
// worker reads records that never move once published. The thinker searches a job of its own
// (the board's value copied out), and asks the dictionary for the words the board's letters
// spell, which a search of the owner's may do meanwhile (Dictionary::spelledBy takes the
// dictionary's lock). None touches anything else of the session: each leaves its
// result in the inbox (under its lock) and calls the wake hook, and the owner's deliver() takes
// the inbox in on the owner's thread. Everything outside the dictionary, the inbox and the
// thinker's job slot belongs to the owner's thread alone.
#include "vellicor/session/session.h"

#include "vellicor/session/answer_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "vellicor/engine/engine.h"

#include "beside_thread.h"
#include "vellicor/game/game_memory.h"
#include "vellicor/game/move_search.h"
#include "vellicor/game/reply_worker.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/session/turn_text.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"
#include "work_team.h"

namespace vellicor {

namespace {

constexpr char kHoleLetter = ' ';

// Whether this process may run on more than one core (taskset narrows them).
bool severalCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return CPU_COUNT(&allowed) > 1;
#endif
    return std::thread::hardware_concurrency() > 1;
}

// The letters a search spells from, and their value classes: a tile's correction over the letter
// read (0: none), a hole spelling nothing.
struct SearchLetters {
    std::string letters = std::string(kTiles, kHoleLetter);
    std::string valueClasses = std::string(kTiles, '0');
};

SearchLetters searchLetters(const reading::Board& board,
                            const std::array<char, kTiles>& corrections) {
    SearchLetters out;
    for (std::size_t at = 0; at < kTiles; ++at) {
        const reading::Tile& tile = board.tiles[at];
        out.letters[at] = corrections[at] != 0 ? corrections[at]
                          : tile.hole          ? kHoleLetter
                                               : tile.letter;
        out.valueClasses[at] = static_cast<char>('0' + tile.valueClass());
    }
    return out;
}

// Where a prepared board's word stands among the words shown, for one the game refuses.
constexpr std::size_t kNotShown = static_cast<std::size_t>(-1);

PlacementRow placementRowOf(const game::MoveSearch& search, const game::Play& play) {
    return {play.word->word(), search.tilesInWordOrder<TileList>(*play.word, play.used),
            tileCount(play.after.player), tileCount(play.after.opponent)};
}

Placement placementOf(const PlacementRow& row) {
    return {std::string(row.word), row.tiles, row.playerTiles, row.opponentTiles};
}

WordAnswer wordAnswerOf(const ScoredWord& word) {
    return {word.record->word(), word.score};
}

WordRow wordRowOf(const ScoredWord& word) {
    return {word.record->word(), word.score};
}

// Made in place, each part once: a tall phone's line reads thousands of these.
MoveRow moveRowOf(const game::MoveSearch& search, const game::Move& move) {
    return {placementRowOf(search, move.play),
            tileCount(move.play.after.protectedOf(Side::Player)),
            tileCount(move.play.after.protectedOf(Side::Opponent)),
            move.wins(),
            move.opponentCanWin(),
            move.replySearched,
            move.reply ? std::optional<PlacementRow>(placementRowOf(search, *move.reply))
                       : std::nullopt};
}

// The move read in place, its words then copied: one reading for the row and the answer.
MoveAnswer moveAnswerOf(const MoveRow& row) {
    MoveAnswer answer;
    answer.play = placementOf(row.play);
    answer.playerProtected = row.playerProtected;
    answer.opponentProtected = row.opponentProtected;
    answer.wins = row.wins;
    answer.opponentCanWin = row.opponentCanWin;
    answer.replySearched = row.replySearched;
    if (row.reply)
        answer.reply = placementOf(*row.reply);
    return answer;
}

// The tiles of used in the order word spells them on letters (25, either case).
std::vector<int> tilesInWordOrder(std::string_view word, TileMask used, std::string_view letters) {
    std::vector<int> tiles;
    for (const char c : word) {
        for (int tile = 0; tile < kTiles; ++tile) {
            const auto at = static_cast<std::size_t>(tile);
            if ((used & tileBit(tile)) != 0 &&
                std::tolower(static_cast<unsigned char>(letters[at])) ==
                    std::tolower(static_cast<unsigned char>(c))) {
                tiles.push_back(tile);
                used &= ~tileBit(tile);
                break;
            }
        }
    }
    return tiles;
}

EnginePlay playOf(const engine::EngineMove& move, std::string_view letters) {
    EnginePlay play;
    play.side = move.side;
    play.pass = move.pass;
    play.play = {move.word, TileList(tilesInWordOrder(move.word, move.used, letters)),
                 tileCount(move.after.player), tileCount(move.after.opponent)};
    play.words = move.words;
    return play;
}

EngineVerdict verdictOf(engine::Verdict verdict) {
    switch (verdict) {
        case engine::Verdict::Win:
            return EngineVerdict::Win;
        case engine::Verdict::Loss:
            return EngineVerdict::Loss;
        case engine::Verdict::Draw:
            return EngineVerdict::Draw;
        case engine::Verdict::None:
            break;
    }
    return EngineVerdict::None;
}

EngineAnswer answerOf(const engine::EngineResult& result, std::string_view letters, Side side,
                      bool done) {
    EngineAnswer answer;
    answer.side = side;
    if (result.move)
        answer.move = playOf(*result.move, letters);
    answer.verdict = verdictOf(result.verdict);
    answer.plies = result.plies;
    answer.evaluation = result.evaluation;
    answer.depth = result.depth;
    for (const engine::EngineMove& move : result.line)
        answer.line.push_back(playOf(move, letters));
    answer.nodes = result.nodes;
    answer.seconds = result.seconds;
    answer.done = done;
    return answer;
}

// What one think searches: the board's value copied, and the dictionary, which guards itself, so
// that the thinker needs nothing else of the session. The words the letters spell are gathered by
// the thinker: a walk of the whole dictionary that the owner's thread (a window) need not wait for.
struct ThinkJob {
    std::uint64_t generation = 0;
    std::shared_ptr<Dictionary> dictionary;
    std::string letters;
    std::vector<std::string> played;
    Position position;
    Side side = Side::Player;
    int passes = 0;
    engine::EngineSettings settings;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

// Searches job, handing each deeper answer and the last to answered (on this thread).
void runThink(const ThinkJob& job,
              const std::function<void(std::uint64_t, EngineAnswer)>& answered) {
    std::vector<std::string> spelled;  // every word the letters spell, in dictionary order
    for (const WordRecord* record : job.dictionary->spelledBy(LetterPool(job.letters, "")))
        spelled.push_back(record->word());
    const engine::BoardWords words(job.letters, spelled, job.played);
    const engine::EngineResult result = engine::search(
        words, job.position, job.side, job.passes, job.settings, job.stop.get(),
        [&](const engine::EngineResult& soFar) {
            // A proof attempt ended before the first depth: no move to show yet.
            if (soFar.depth > 0 || !soFar.line.empty())
                answered(job.generation, answerOf(soFar, job.letters, job.side, false));
        });
    answered(job.generation, answerOf(result, job.letters, job.side, true));
}

// The thread that thinks with a wake hook: one job at a time, the newest waiting.
class Thinker {
  public:
    using Answered = std::function<void(std::uint64_t, EngineAnswer)>;

    explicit Thinker(Answered answered)
        : answered_(std::move(answered)), thread_([this] { run(); }) {}
    ~Thinker() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            if (running_)
                running_->store(true);
        }
        waiting_.notify_all();
        thread_.join();
    }

    // Stops the think that runs; job runs next.
    void post(ThinkJob job) {
        {
            std::lock_guard lock(mutex_);
            if (running_)
                running_->store(true);
            next_ = std::move(job);
        }
        waiting_.notify_all();
    }
    // Stops the think that runs, and the one posted if it has not started: it still ends with
    // an answer (what a stopped search gives at once).
    void stop() {
        std::lock_guard lock(mutex_);
        if (running_)
            running_->store(true);
        if (next_)
            next_->stop->store(true);
    }

    // Blocks until every job posted has been searched and answered.
    void awaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !running_ && !next_; });
    }

  private:
    void run() {
        for (;;) {
            ThinkJob job;
            {
                std::unique_lock lock(mutex_);
                waiting_.wait(lock, [&] { return ending_ || next_.has_value(); });
                if (ending_)
                    return;
                job = std::move(*next_);
                next_.reset();
                running_ = job.stop;
            }
            if (job.settings.yieldCores)
                engine::yieldCoresFromThisThread();
            runThink(job, answered_);
            std::lock_guard lock(mutex_);
            running_.reset();
            if (!next_)
                idle_.notify_all();
        }
    }

    Answered answered_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::condition_variable idle_;
    bool ending_ = false;
    std::optional<ThinkJob> next_;
    std::shared_ptr<std::atomic<bool>> running_;  // the stop of the job searched
    std::thread thread_;                          // last: starts once the rest is made
};

// The words and moves of an answer, and their reading: the session's own (Session::State) and
// those copied out of it (AnswerRows) are one type, so that a copy reads as the session did.
struct HeldRows {
    std::vector<ScoredWord> words;  // best first, the refused ones gone
    std::optional<game::MoveSearch> moveSearch;
    std::vector<game::Move> moves;

    [[nodiscard]] std::size_t wordCount() const { return words.size(); }
    [[nodiscard]] WordAnswer word(std::size_t index) const { return wordAnswerOf(words.at(index)); }
    [[nodiscard]] bool knowsOwners() const { return moveSearch.has_value(); }
    [[nodiscard]] std::size_t moveCount() const { return moves.size(); }
    [[nodiscard]] MoveAnswer move(std::size_t index) const { return moveAnswerOf(moveRow(index)); }
    [[nodiscard]] MoveRow moveRow(std::size_t index) const {
        return moveRowOf(*moveSearch, moves.at(index));
    }
};

}  // namespace

struct PreparedBoard::Answer {
    reading::Board board;
    std::optional<reading::ReaderChoice> reader;
    std::shared_ptr<const Dictionary> dictionary;  // whose records the words below are
    std::vector<ScoredWord> words;                 // best first, none refused yet
    std::vector<const WordRecord*> spelled;        // while the owners are known: dictionary order
    std::vector<std::string> candidates;           // spelled's words, for reading the move
    std::optional<game::MoveSearch> moveSearch;    // while the owners are known
    // Ranked from words (order: the index there); the first ones' replies searched among spelled.
    std::vector<game::Move> moves;
};

struct AnswerRows::Rows : HeldRows {
    std::shared_ptr<const Dictionary> dictionary;  // whose records the rows point at
};

AnswerRows::AnswerRows() : rows_(std::make_unique<Rows>()) {}
AnswerRows::AnswerRows(AnswerRows&&) noexcept = default;
AnswerRows& AnswerRows::operator=(AnswerRows&&) noexcept = default;
AnswerRows::~AnswerRows() = default;

std::size_t AnswerRows::wordCount() const {
    return rows_->wordCount();
}

WordAnswer AnswerRows::word(std::size_t index) const {
    return rows_->word(index);
}

WordRow AnswerRows::wordRow(std::size_t index) const {
    return wordRowOf(rows_->words.at(index));
}

bool AnswerRows::knowsOwners() const {
    return rows_->knowsOwners();
}

std::size_t AnswerRows::moveCount() const {
    return rows_->moveCount();
}

MoveAnswer AnswerRows::move(std::size_t index) const {
    return rows_->move(index);
}

MoveRow AnswerRows::moveRow(std::size_t index) const {
    return rows_->moveRow(index);
}

PreparedBoard::PreparedBoard() : answer_(std::make_unique<Answer>()) {}
PreparedBoard::PreparedBoard(PreparedBoard&&) noexcept = default;
PreparedBoard& PreparedBoard::operator=(PreparedBoard&&) noexcept = default;
PreparedBoard::~PreparedBoard() = default;

const reading::Board& PreparedBoard::board() const {
    return answer_->board;
}

struct Session::State : HeldRows {
    explicit State(Hooks givenHooks, Settings givenSettings)
        : hooks(std::move(givenHooks)),
          settings(std::move(givenSettings)),
          memory(nullptr, settings.typedWords) {}

    Hooks hooks;
    Settings settings;
    // Shared with the boards it prepares, which another session may show.
    std::shared_ptr<Dictionary> dictionary = std::make_shared<Dictionary>();
    bool loaded = false;      // the load's end taken in
    bool gameUnread = false;  // a board came before the whole dictionary: its game waits
    game::GameMemory memory;

    // The answer of the latest search.
    std::array<char, kTiles> corrections{};  // 0: the tile keeps the letter as read
    // words, moveSearch and moves: the rows (HeldRows).
    std::vector<ScoredWord> candidates;             // the words the moves were ranked from
    std::shared_ptr<const Dictionary> answerWords;  // whose records words and moves point at
    std::uint64_t generation = 0;                   // changes whenever moves does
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
    std::optional<std::pair<std::uint64_t, EngineAnswer>> thought;  // the think's newest

    // The engine's think about the board shown: its answer, and what it was asked about.
    std::uint64_t thinkGeneration = 0;  // changes whenever a think starts or is dropped
    bool thinking = false;
    std::string thinkKey;
    std::optional<EngineAnswer> engineAnswer;
    std::unique_ptr<Thinker> thinker;               // with a wake hook, from the first think
    std::shared_ptr<std::atomic<bool>> inlineStop;  // without one, while think() runs

    // With a wake hook and the replies awaited: the moves ranked and the replies to the best
    // searched on every core. Replies searched aside keep to their own thread: the application
    // shows the ranked moves meanwhile, and its engine thinks on the other cores.
    std::unique_ptr<WorkTeam> team;
    std::unique_ptr<game::ReplyWorker> replyWorker;  // while replies are searched aside
    std::atomic<bool> loaderToStop = false;          // set before the loader is joined
    std::span<const std::byte> loaderImage;          // the word image the loader was given
    std::thread loader;                              // last: joined before the rest goes

    void joinLoader() {
        if (!loader.joinable())
            return;
        loaderToStop = true;
        loader.join();
    }

    // The team for an answer ranked from so many words. Its threads cost more than they save
    // on a small answer: their start, their processors woken, and the end of the process, which
    // waits for each (an answer of 1,942 words, a typed board's, came 0.38 ms sooner without
    // them, one of 4,090 0.25 ms; one of 6,102 0.13 ms later, of 9,760 1.7 ms later).
    static constexpr std::size_t kCandidatesWorthTheTeam = 5000;
    [[nodiscard]] game::TaskRunner runnerFor(std::size_t wordCount) const {
        return wordCount >= kCandidatesWorthTheTeam ? runner() : game::TaskRunner{};
    }
    [[nodiscard]] game::TaskRunner runner() const {
        if (!team)
            return {};
        return [team = team.get()](std::size_t count, const WorkTeam::Job& job) {
            team->run(count, job);
        };
    }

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
    if (!state.hooks.wake || !state.settings.listsAnswers)
        return;
    if (!state.settings.repliesAside) {
        // A few helpers: a board's answer is a few milliseconds of work in jobs of a tenth of one,
        // and each thread more costs its start, its wake for every task and the cache it misses,
        // while what it saves shrinks. Some tenths of a millisecond less to wait are not worth
        // twice the processor time on a loaded machine, nor a dozen threads in a short process.
        constexpr unsigned kMostHelpers = 3;
        state.team =
            std::make_unique<WorkTeam>(std::min(WorkTeam::helpersOfThisMachine(), kMostHelpers));
        return;
    }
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
    state_->thinker.reset();
    state_->joinLoader();
}

void Session::loadDictionary(const std::filesystem::path& folder,
                             std::span<const std::byte> image) {
    State& state = *state_;
    const auto load = [&state, folder, image] {
        state.dictionary->load(
            folder, [&state](const std::string& line) { state.log(line); }, image);
        if (state.settings.dictionaryToShare)
            state.dictionary->makeEveryRecord();
    };
    if (!state.hooks.wake) {
        load();
        finishLoading();
        return;
    }
    // The load and whatever the owner does meanwhile (decoding the first picture) are the two
    // long parts of a start, and neither needs the other.
    state.loaderToStop = false;
    state.loaderImage = image;
    state.loader = std::thread([&state, load, dictionary = state.dictionary] {
        load();
        {
            std::lock_guard lock(state.inboxMutex);
            state.loadEnded = true;
        }
        state.hooks.wake();
        // Told the load is over, the owner is most often still decoding its first picture: the
        // first search's pages come in here meanwhile rather than on its way to the answer.
        // Whoever joins stops this first (joinLoader), so a board already waiting is not held.
        // Not on one core, where it would take the core from the decode for more pages than a
        // small board's search brings in (a 640 x 1136 screenshot measured 2 % slower).
        if (severalCores())
            dictionary->warmForSearch(state.loaderToStop);
    });
}

bool Session::loadWordImage(std::span<const std::byte> image) {
    const std::optional<WordImage> opened = WordImage::open(image);
    if (!opened)
        return false;
    state_->dictionary->appendImage(*opened);
    finishLoading();
    return true;
}

void Session::waitForDictionary() {
    if (!state_->loader.joinable())
        return;
    state_->joinLoader();
    deliver();
}

void Session::waitAndShowBoard(reading::Board board) {
    State& state = *state_;
    // A board that waits for the load waits mostly for the loader's hash of the list on disk
    // (some 0.5 ms for the bundled list), the one thing that tells whether the image may stand
    // for it. The answer is worked out meanwhile on a dictionary of the image alone, which no
    // one else sees, and kept only if the load took that same image and nothing else. (With
    // the replies searched aside, an answer prepared is whole at once, which the owner did not
    // ask for; a dictionary to share has every record made by the loader.)
    std::optional<WordImage> image;
    if (state.loader.joinable() && !state.loaded && state.settings.listsAnswers &&
        !state.replyWorker && !state.settings.dictionaryToShare) {
        std::lock_guard lock(state.inboxMutex);
        if (!state.loadEnded)
            image = WordImage::open(state.loaderImage);
        // Queued behind this thread, the loader would hash the list only once this one is done,
        // or on this one's processor in its place. (Moved only here: beside a picture's decoding
        // it would add its pages to the decoder's, some 6 MB more at a tall phone's peak.) Under
        // the lock, before it tells of its end, the loader is still running.
        if (image)
            keepOffThisProcessor(state.loader);
    }
    std::shared_ptr<Dictionary> ahead;
    std::optional<PreparedBoard> prepared;
    if (image) {
        // The loader's warm brings in the pages of its own dictionary's records, which this
        // answer does not use.
        state.loaderToStop = true;
        ahead = std::make_shared<Dictionary>();
        ahead->appendImage(*image);
        prepared = prepareFrom(ahead, board, std::nullopt);
    }
    waitForDictionary();
    if (prepared && state.dictionary->holdsOnly(*image)) {
        // The same words from the same bytes: the records made for the answer serve the searches
        // to come.
        state.dictionary = std::move(ahead);
        showPrepared(*std::move(prepared));
        return;
    }
    showBoard(std::move(board));
}

bool Session::dictionaryLoaded() const {
    return state_->loaded;
}

bool Session::shareDictionary() {
    return state_->dictionary->makeEveryRecord();
}

void Session::shareDictionaryOf(const Session& shared) {
    state_->dictionary = shared.state_->dictionary;
    finishLoading();
}

void Session::deliver() {
    State& state = *state_;
    bool loadEnded = false;
    std::optional<State::RepliesFound> replies;
    std::optional<std::pair<std::uint64_t, EngineAnswer>> thought;
    {
        std::lock_guard lock(state.inboxMutex);
        loadEnded = std::exchange(state.loadEnded, false);
        replies = std::exchange(state.replies, std::nullopt);
        thought = std::exchange(state.thought, std::nullopt);
    }
    if (loadEnded) {
        state.joinLoader();  // it has nothing left to do but warm pages, which it stops
        finishLoading();
    }
    // Replies count only for the rows they were searched for.
    if (replies && replies->generation == state.generation &&
        replies->best.size() <= state.moves.size()) {
        std::move(replies->best.begin(), replies->best.end(), state.moves.begin());
        state.changed();
    }
    // An answer counts only for the think that runs: a dropped one's may still arrive.
    if (thought && thought->first == state.thinkGeneration && state.thinking) {
        state.engineAnswer = std::move(thought->second);
        state.thinking = !state.engineAnswer->done;
        if (state.hooks.thought)
            state.hooks.thought();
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
    if (board.read())
        showReadBoard(board, reader, samePicture);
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

void Session::showReadBoard(reading::Board board, reading::ReaderChoice reader, bool samePicture) {
    if (!samePicture)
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

void Session::readGame(std::vector<std::string>* candidates) {
    State& state = *state_;
    state.gameUnread = false;
    // The game is named by the letters as read: a correction does not make it another game.
    std::vector<std::string> tiles;
    for (const reading::Tile& tile : board_->tiles)
        tiles.emplace_back(1, tile.hole ? kHoleLetter : tile.letter);
    const std::optional<std::string> name = game::gameName(tiles);
    const game::GameMemory::Observation seen = state.memory.observe(name, board_->position, [&] {
        return candidates ? std::move(*candidates) : game::spellableWords(*state.dictionary, *name);
    });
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
    knownWithChoice_.clear();
    // With the whole list of explanations, each word of the last move narrows the earlier ones.
    const std::size_t inferred = turn.inferredMoves();
    if (turn.since && !turn.cut && inferred >= 2) {
        const std::size_t first = turn.since->size() - inferred;
        std::vector<std::string> lastWords;
        for (const auto& explanation : turn.explanations) {
            if (std::find(lastWords.begin(), lastWords.end(), explanation.back()) ==
                lastWords.end())
                lastWords.push_back(explanation.back());
        }
        for (const std::string& last : lastWords) {
            std::vector<std::pair<std::string, Side>> known;
            for (std::size_t m = 0; m + 1 < inferred; ++m) {
                const game::TurnMove& move = (*turn.since)[first + m];
                if (move.words.size() <= 1)
                    continue;  // already played as inferred
                std::optional<std::string> only;
                bool several = false;
                for (const auto& explanation : turn.explanations) {
                    if (explanation.back() != last)
                        continue;
                    if (!only)
                        only = explanation[m];
                    else if (*only != explanation[m])
                        several = true;
                }
                if (only && !several)
                    known.emplace_back(*only, move.by);
            }
            if (!known.empty())
                knownWithChoice_.emplace_back(last, std::move(known));
        }
    }
    TurnText text = vellicor::describeTurn(turn);
    state_->moveLine = std::move(text.line);
    choices_ = std::move(text.choices);
    choiceSide_ = text.choiceSide;
}

void Session::search() {
    State& state = *state_;
    if (!board_)
        return;
    if (!state.settings.listsAnswers) {
        keepThinkingOnlyOnThisBoard();
        return;
    }
    const auto [letters, valueClasses] = searchLetters(*board_, state.corrections);
    const LetterPool pool(letters, valueClasses);
    state.answerWords = state.dictionary;
    // The opponent's replies need every word the letters spell: one walk finds both lists.
    Dictionary::Found found;
    if (board_->position)
        found = state.dictionary->findWordsAndSpelled(pool);
    else
        found.words = state.dictionary->findWords(pool);
    state.words = std::move(found.words);
    std::erase_if(state.words, [&](const ScoredWord& word) {
        return state.refused.refuses(word.record->word());
    });
    findMoves(letters, std::move(found.spelled));
    keepThinkingOnlyOnThisBoard();
}

void Session::findMoves(const std::string& letters, std::vector<const WordRecord*> spellable) {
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
    std::erase_if(spellable,
                  [&](const WordRecord* record) { return state.refused.refuses(record->word()); });
    std::vector<const WordRecord*> candidates;
    candidates.reserve(state.candidates.size());
    for (const ScoredWord& word : state.candidates)
        candidates.push_back(word.record);
    const game::MoveSettings settings{state.settings.repliesSearched};
    if (!state.replyWorker) {
        state.moves = state.moveSearch->findMoves(candidates, spellable, settings,
                                                  state.runnerFor(candidates.size()));
        return;
    }
    state.moves = state.moveSearch->rankMoves(candidates);
    // Every row's mark at once; the replies, which reorder the best rows, follow.
    state.moveSearch->markOpponentWins(state.moves, spellable);
    const std::size_t searched = std::min(settings.repliesSearched, state.moves.size());
    if (searched > 0) {
        state.replyWorker->post(
            state.generation, *state.moveSearch,
            {state.moves.begin(), state.moves.begin() + static_cast<std::ptrdiff_t>(searched)},
            std::move(spellable), settings);
    }
}

PreparedBoard Session::prepare(reading::Board board, std::optional<reading::ReaderChoice> reader) {
    return prepareFrom(state_->dictionary, std::move(board), reader);
}

PreparedBoard Session::prepareFrom(std::shared_ptr<Dictionary> dictionary, reading::Board board,
                                   std::optional<reading::ReaderChoice> reader) {
    State& state = *state_;
    PreparedBoard prepared;
    PreparedBoard::Answer& answer = *prepared.answer_;
    answer.dictionary = dictionary;
    const auto [letters, valueClasses] = searchLetters(board, {});
    const LetterPool pool(letters, valueClasses);
    // As search() and findMoves() find them, before the game takes out what it refuses.
    if (board.position) {
        Dictionary::Found found = dictionary->findWordsAndSpelled(pool);
        answer.words = std::move(found.words);
        answer.spelled = std::move(found.spelled);
        answer.moveSearch.emplace(letters, *board.position);
    } else {
        answer.words = dictionary->findWords(pool);
    }
    if (board.position && !answer.words.empty()) {
        std::vector<const WordRecord*> candidates;
        candidates.reserve(answer.words.size());
        for (const ScoredWord& word : answer.words)
            candidates.push_back(word.record);
        const game::TaskRunner runner = state.runnerFor(candidates.size());
        answer.moves = answer.moveSearch->rankMoves(candidates, runner);
        const std::size_t searched = std::min(state.settings.repliesSearched, answer.moves.size());
        answer.moveSearch->searchReplies({answer.moves.data(), searched}, answer.spelled, runner);
        answer.moveSearch->markOpponentWins(answer.moves, answer.spelled);
    }
    // A move into this board is read from the words its letters spell (readGame), which are the
    // words spelled above: the game's name is those letters, and a word's score plays no part.
    std::vector<std::string> tiles;
    for (const reading::Tile& tile : board.tiles)
        tiles.emplace_back(1, tile.hole ? kHoleLetter : tile.letter);
    if (board.position && game::gameName(tiles)) {
        answer.candidates.reserve(answer.spelled.size());
        for (const WordRecord* record : answer.spelled) {
            if (!record->word().empty())
                answer.candidates.push_back(record->word());
        }
    }
    answer.board = std::move(board);
    answer.reader = reader;
    return prepared;
}

void Session::showPrepared(PreparedBoard prepared) {
    State& state = *state_;
    PreparedBoard::Answer& answer = *prepared.answer_;
    state.corrections.fill(0);
    board_ = std::move(answer.board);
    readWith_ = answer.reader;
    lastTurn_.reset();
    readGame(&answer.candidates);
    // The words the game refuses leave; the rest keep their order.
    std::vector<std::size_t> shownAt;
    if (state.refused.empty()) {
        state.words = std::move(answer.words);
    } else {
        shownAt.assign(answer.words.size(), kNotShown);
        state.words.clear();
        for (std::size_t i = 0; i < answer.words.size(); ++i) {
            if (!state.refused.refuses(answer.words[i].record->word())) {
                shownAt[i] = state.words.size();
                state.words.push_back(answer.words[i]);
            }
        }
    }
    takePreparedMoves(answer, shownAt);
    state.answerWords = std::move(answer.dictionary);
    keepThinkingOnlyOnThisBoard();
}

void Session::takePreparedMoves(PreparedBoard::Answer& answer,
                                const std::vector<std::size_t>& shownAt) {
    State& state = *state_;
    state.moves.clear();
    state.moveSearch.reset();
    state.candidates.clear();
    ++state.generation;
    if (!board_->position)
        return;
    state.candidates = state.words;
    state.moveSearch = std::move(answer.moveSearch);
    if (state.words.empty())
        return;
    // Ranked from fewer words, the moves would be the same in the same order: each move is its
    // word's alone, and equal moves keep their words' order.
    if (shownAt.empty()) {
        state.moves = std::move(answer.moves);
    } else {
        for (game::Move& move : answer.moves) {
            const std::size_t at = shownAt[move.order];
            if (at == kNotShown)
                continue;
            move.order = at;
            state.moves.push_back(std::move(move));
        }
    }
    // The best moves that were among the best before keep their replies, as a reply is the first
    // of the best words in the words' order, so the same among fewer words while the game does
    // not refuse it; one it refuses, and those of the moves that came up among the best, are
    // searched among the words the game allows.
    const std::size_t searched = std::min(state.settings.repliesSearched, state.moves.size());
    // A session that searches more replies may have prepared the board: the rest have none.
    for (std::size_t i = searched; i < state.moves.size() && state.moves[i].replySearched; ++i) {
        state.moves[i].reply.reset();
        state.moves[i].replySearched = false;
    }
    std::vector<const WordRecord*> allowed = std::move(answer.spelled);
    if (std::erase_if(allowed, [&](const WordRecord* record) {
            return state.refused.refuses(record->word());
        }) > 0) {
        // A word the game refuses may have been the opponent's only winning one.
        state.moveSearch->markOpponentWins(state.moves, allowed);
    }
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < searched; ++i) {
        const game::Move& move = state.moves[i];
        if (!move.replySearched || (move.reply && state.refused.refuses(move.reply->word->word())))
            again.push_back(i);
    }
    if (!again.empty()) {
        std::vector<game::Move> replied;
        replied.reserve(again.size());
        for (const std::size_t i : again)
            replied.push_back(std::move(state.moves[i]));
        state.moveSearch->searchReplies(replied, allowed, state.runnerFor(state.candidates.size()));
        for (std::size_t k = 0; k < again.size(); ++k)
            state.moves[again[k]] = std::move(replied[k]);
    }
    game::MoveSearch::orderByReplies({state.moves.data(), searched});
}

std::size_t Session::wordCount() const {
    return state_->wordCount();
}

WordAnswer Session::word(std::size_t index) const {
    return state_->word(index);
}

WordRow Session::wordRow(std::size_t index) const {
    return wordRowOf(state_->words.at(index));
}

bool Session::knowsOwners() const {
    return state_->knowsOwners();
}

std::size_t Session::moveCount() const {
    return state_->moveCount();
}

MoveAnswer Session::move(std::size_t index) const {
    return state_->move(index);
}

MoveRow Session::moveRow(std::size_t index) const {
    return state_->moveRow(index);
}

void Session::releaseHelpers() {
    if (state_->team)
        state_->team->release();
}

AnswerRows Session::rows() const {
    const State& state = *state_;
    AnswerRows rows;
    static_cast<HeldRows&>(*rows.rows_) = state;
    rows.rows_->dictionary = state.answerWords;
    return rows;
}

std::size_t Session::rowCount() const {
    if (gameOver())
        return 0;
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
    keepThinkingOnlyOnThisBoard();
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
    keepThinkingOnlyOnThisBoard();
}

const game::GameRecord* Session::game() const {
    return state_->memory.current();
}

bool Session::choose(const std::string& word) {
    if (std::find(choices_.begin(), choices_.end(), word) == choices_.end())
        return false;
    std::string line;
    for (const auto& [last, known] : knownWithChoice_) {
        if (last != word)
            continue;
        for (const auto& [earlier, by] : known) {
            state_->memory.play(earlier, by, game::Source::Inferred);
            line += playedSentence(by, earlier) + ' ';
        }
    }
    knownWithChoice_.clear();
    state_->memory.choose(word, choiceSide_);
    state_->moveLine = line + playedSentence(choiceSide_, word);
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
    const game::GameRecord* record = game();
    // A word clicked on this board is the move the player is making: the opponent answers next,
    // whatever the last board said. (Typed words are given for every game, board or not.)
    if (record && record->played().size() > record->playedAtLastPosition() &&
        record->played().back().source == game::Source::Clicked) {
        return otherSide(record->played().back().by);
    }
    if (lastTurn_)
        return lastTurn_->toMove;
    return record ? record->toMove() : std::nullopt;
}

bool Session::gameOver() const {
    return board_ && board_->position && board_->position->gameOver();
}

std::string Session::turnLine() const {
    if (gameOver())
        return endSentence(*board_->position);
    return turnSentence(toMove());
}

bool Session::rereadGame() {
    if (!state_->memory.reread())
        return false;
    const game::GameRecord* record = state_->memory.current();
    state_->refused = record ? record->refused() : game::RefusedWords();
    // A word taken back elsewhere is listed again only by a fresh search.
    search();
    return true;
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

std::string Session::thinkKey() const {
    if (!board_ || !board_->position)
        return {};
    std::string key;
    for (int tile = 0; tile < kTiles; ++tile)
        key += letter(tile);
    key += ' ' + std::to_string(board_->position->player) + ' ' +
           std::to_string(board_->position->opponent);
    if (const game::GameRecord* record = game()) {
        for (const game::PlayedWord& played : record->played())
            key += ' ' + played.word;
    }
    return key;
}

void Session::keepThinkingOnlyOnThisBoard() {
    State& state = *state_;
    if ((!state.thinking && !state.engineAnswer) || thinkKey() == state.thinkKey)
        return;
    stopThinking();
    ++state.thinkGeneration;  // what the thinker still hands over was about the other board
    state.thinking = false;
    state.engineAnswer.reset();
}

bool Session::think(const ThinkSettings& settings) {
    State& state = *state_;
    if (!state.loaded || !board_ || !board_->position)
        return false;
    const bool aside = static_cast<bool>(state.hooks.wake);
    if (!aside && settings.seconds <= 0 && settings.nodes == 0)
        return false;
    stopThinking();
    ThinkJob job;
    job.generation = ++state.thinkGeneration;
    job.dictionary = state.dictionary;
    for (int tile = 0; tile < kTiles; ++tile)
        job.letters += letter(tile);
    if (const game::GameRecord* record = game()) {
        for (const game::PlayedWord& played : record->played())
            job.played.push_back(played.word);
    }
    job.position = *board_->position;
    job.side = settings.side.value_or(toMove().value_or(Side::Player));
    job.passes = settings.passes;
    job.settings.seconds = settings.seconds;
    job.settings.nodes = settings.nodes;
    job.settings.threads = aside ? std::max(1, settings.threads) : 1;
    job.settings.yieldCores = aside && settings.yieldCores;
    state.thinkKey = thinkKey();
    state.engineAnswer.reset();
    state.thinking = true;
    if (!aside) {
        // A thought hook may stop the think in line (stopThinking), or change the board.
        state.inlineStop = job.stop;
        runThink(job, [&state, generation = job.generation](std::uint64_t, EngineAnswer answer) {
            if (generation != state.thinkGeneration)
                return;
            state.engineAnswer = std::move(answer);
            state.thinking = !state.engineAnswer->done;
            if (state.hooks.thought)
                state.hooks.thought();
        });
        state.inlineStop.reset();
        return true;
    }
    if (!state.thinker) {
        state.thinker =
            std::make_unique<Thinker>([&state](std::uint64_t generation, EngineAnswer answer) {
                {
                    std::lock_guard lock(state.inboxMutex);
                    state.thought.emplace(generation, std::move(answer));
                }
                state.hooks.wake();
            });
    }
    state.thinker->post(std::move(job));
    return true;
}

void Session::stopThinking() {
    State& state = *state_;
    if (state.thinker)
        state.thinker->stop();
    if (state.inlineStop)
        state.inlineStop->store(true);
}

void Session::waitForThought() {
    if (!state_->thinker || !state_->thinking)
        return;
    state_->thinker->awaitIdle();
    deliver();
}

bool Session::thinking() const {
    return state_->thinking;
}

const std::optional<EngineAnswer>& Session::engineAnswer() const {
    return state_->engineAnswer;
}

}  // namespace vellicor
