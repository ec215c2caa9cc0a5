// Session: one board of one game for a front end. It takes a board (read here from a picture, or
// typed) and the player's corrections, and answers the ranked words, the moves with the
// opponent's replies, the move read from the game's last board, the game's played words,
// remembered in the storage given, and the engine's move as it deepens. Every front end drives
// this one object the same way.
//
// Threading: every call on one thread, the owner's. The dictionary load, the replies searched
// aside, the moves and replies awaited (on every core, the same answer as on one) and the
// engine's think run on threads of the session's own; when one has something to hand over it
// calls Hooks::wake on its own thread, and the owner then calls deliver() on the owner's thread
// (Qt: a queued invokeMethod), where the answer changes and Hooks::changed (or Hooks::thought)
// runs. Without a wake hook the session starts no thread at all: the load runs within
// loadDictionary, the replies are searched in line and the engine thinks within think() (a build
// without threads, such as the web page's, needs nothing more).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellicor/game/game_record.h"
#include "vellicor/game/game_storage.h"
#include "vellicor/game/inference.h"
#include "vellicor/reading/board.h"
#include "vellicor/session/engine_answer.h"
#include "vellicor/session/prepared_board.h"
#include "vellicor/values/color.h"
#include "vellicor/values/position.h"

namespace vellicor {

class AnswerRows;
class Dictionary;
class LetterPool;
class WordRecord;

// A word of the board as the player's move, with the opponent's best answer where searched.
struct MoveAnswer {
    Placement play;
    int playerProtected = 0;  // after the move
    int opponentProtected = 0;
    bool wins = false;            // the move ends the game with the player ahead
    bool opponentCanWin = false;  // some word then ends the game with the opponent ahead
    bool replySearched = false;
    std::optional<Placement> reply;  // searched, and the opponent has a word to play
};

// A ranked word and what the board gives for it.
struct WordAnswer {
    std::string word;  // lower case
    int score = 0;
};

// The same word read in place, valid while the answer it is read from stands: a tall phone's
// line lists some 12,000 words, and a copy of each to write it took longer than the writing.
struct WordRow {
    std::string_view word;
    int score = 0;
};

// A placement read in place, as Placement without its copies: the word is the dictionary's, the
// tiles put in word order in the row itself. Valid while the answer it is read from stands.
struct PlacementRow {
    std::string_view word;
    TileList tiles;
    int playerTiles = 0;
    int opponentTiles = 0;
};

// A move read in place, as MoveAnswer reads it: a tall phone's line lists thousands of moves, and
// a copy of each one's words to write it cost a third of the writing.
struct MoveRow {
    PlacementRow play;
    int playerProtected = 0;
    int opponentProtected = 0;
    bool wins = false;
    bool opponentCanWin = false;
    bool replySearched = false;
    std::optional<PlacementRow> reply;
};

// One row of the results table: a move while the board's owners are known, else a word.
struct Row {
    WordAnswer word;
    std::optional<MoveAnswer> move;
};

// What the session tells its owner. Every hook has an initializer, so that an owner names only
// the hooks it needs ({.wake = ...}).
struct SessionHooks {
    // Work done aside has a result: call deliver() on the owner's thread. Called on a worker
    // thread. Empty: the session starts no thread (see the top of this file).
    std::function<void()> wake{};
    // The answer changed without a call of the owner's (the load ended, replies arrived): the
    // screen reads the rows again. Owner's thread.
    std::function<void()> changed{};
    // One whole log line (a word list passed over). Called on the loading thread; by default
    // the line goes to standard error.
    std::function<void(const std::string& line)> log{};
    // The engine's answer changed without a call of the owner's (it deepened, or its think
    // ended): the screen reads engineAnswer() again. Owner's thread.
    std::function<void()> thought{};
};

// One think of the engine: its budget, and the position's side to move and passes.
struct ThinkSettings {
    double seconds = 1.0;        // 0: no time limit
    std::uint64_t nodes = 0;     // 0: no node limit; with one thread, the same answer every time
    int threads = 1;             // search threads; without a wake hook always one
    std::optional<Side> side{};  // who moves; none: the side toMove() names, else the player
    int passes = 0;              // 1: the move before was a pass (one more ends the game)
    // With a wake hook: the think's threads run at the lowest priority, so that the owner's
    // thread (a window filling its lists) is never slowed by the engine beside it. For good:
    // the session's think thread, once lowered, stays so.
    bool yieldCores = false;
};

struct SessionSettings {
    std::size_t repliesSearched = 20;  // the best this many moves get the opponent's reply
    // With a wake hook: the moves are ranked at once and the replies reorder the best ones
    // when they arrive; otherwise each answer waits for its replies.
    bool repliesAside = false;
    std::vector<std::string> typedWords{};  // played by hand in every game (lower case)
    // The load ends by making every record (see shareDictionary), on the loader's thread: for a
    // session whose dictionary others will share, so that the records are made while the owner
    // does something else (decodes the first pictures).
    bool dictionaryToShare = false;
    // False: a board's words and moves are not worked out, and none is listed; for a front end
    // that only asks the engine (the engine protocol), which gathers the board's words itself.
    // The board, its game and the engine are as ever.
    bool listsAnswers = true;
};

class Session {
  public:
    using Hooks = SessionHooks;
    using Settings = SessionSettings;

    explicit Session(Hooks hooks = {}, Settings settings = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();  // waits for the session's threads

    // The dictionary. Loads the word lists of folder (a list that image, a word image that
    // outlives the session, was made from is taken from it). With a wake hook on a thread of
    // the session's own, the answer following at the load's end; without, here and now.
    void loadDictionary(const std::filesystem::path& folder, std::span<const std::byte> image = {});
    // The dictionary from a word image alone (bytes that outlive the session), for a front end
    // that carries no word lists: the web page fetches the image. Here and now; false, with no
    // words, for a damaged image.
    bool loadWordImage(std::span<const std::byte> image);
    // Waits for the load to end and takes its end in at once: for a program without an event
    // loop. Nothing when no load runs.
    void waitForDictionary();
    // waitForDictionary(), then board shown as showBoard shows it, with the same answer. A board
    // waiting for the load to end is answered meanwhile from the word image the load was given,
    // while the loader checks that the list on disk is the one it was made from; that answer
    // stands only when the load took the image alone, and is worked out again from what the
    // load took otherwise (a list changed on disk).
    void waitAndShowBoard(reading::Board board);
    [[nodiscard]] bool dictionaryLoaded() const;
    // Lets other sessions search this one's dictionary (shareDictionaryOf) once its load has
    // ended (waitForDictionary): makes every record of it, unless the load did (the setting
    // dictionaryToShare), after which nothing writes to it and the sessions search it side by
    // side. Before this session searches anything; false, and nothing to share, when it has.
    bool shareDictionary();
    // Searches the dictionary of shared (which shareDictionary let share, and which outlives
    // nothing it needs: the dictionary lives while either session does) in place of one of its
    // own: for the sessions of a batch, which then hold one set of records between them, not
    // one each. In place of loadDictionary; on this session's thread.
    void shareDictionaryOf(const Session& shared);
    // Takes in whatever the session's threads have handed over since (the load's end, replies).
    void deliver();

    // Where the games are remembered from now on; null (the default): in this run only.
    void rememberGamesIn(game::GameStorage* storage);

    // Reads the board of a picture with the reader chosen and shows it when one was read (a
    // picture showing none leaves the board on screen as it was): its game found, its move read,
    // its answer searched. samePicture: the picture shown before read again, whose corrections
    // still apply. The board as read, with the reason when there is none.
    reading::Board showPicture(const ImageView& image, const DeviceProfile& profile,
                               reading::ReaderChoice reader, bool samePicture = false);
    // A board from elsewhere (typed): shown as a picture's board would be, without corrections.
    void showBoard(reading::Board board);
    // The board of a picture as showPicture reads it, without showing it: a pure function, safe
    // on any thread, so that a front end can read pictures ahead on threads of its own.
    static reading::Board readPicture(const ImageView& image, const DeviceProfile& profile,
                                      reading::ReaderChoice reader);
    // A board that readPicture read with reader: shown as showPicture shows it. samePicture: as
    // for showPicture, the corrections still apply.
    void showReadBoard(reading::Board board, reading::ReaderChoice reader,
                       bool samePicture = false);

    // The answer of board (read with reader; nullopt for a typed one) as far as no game's history
    // changes it, from this session's dictionary as loaded so far, the replies searched in line:
    // nothing of the session changes, so that a front end can prepare the boards of many games
    // side by side, each on a session of its own, and show each in its game's order.
    [[nodiscard]] PreparedBoard prepare(reading::Board board,
                                        std::optional<reading::ReaderChoice> reader);
    // A board prepared by this session or another: shown as showReadBoard (showBoard, for a typed
    // one) shows it, with the same answer. Only what the game's played words change is worked
    // out here: the words they refuse leave, and a reply they refuse is searched again. The
    // answer is whole at once, even when the replies are otherwise searched aside.
    void showPrepared(PreparedBoard board);

    // The board shown, if any; its letters are those read, the corrections apart (letter()).
    [[nodiscard]] const std::optional<reading::Board>& board() const { return board_; }
    // How the board shown was read: nullopt for a typed one.
    [[nodiscard]] const std::optional<reading::ReaderChoice>& readWith() const { return readWith_; }
    // The letter of tile (0-24) with the player's correction over it; 0 without a board.
    [[nodiscard]] char letter(int tile) const;
    // The player puts letter ('A'..'Z') on tile and the answer is searched again. False, and
    // nothing changes, without a board or for a tile or letter out of range.
    bool correctLetter(int tile, char letter);
    // Read without confidence and not corrected since.
    [[nodiscard]] bool unsure(int tile) const;
    [[nodiscard]] bool corrected(int tile) const;

    // The answer. The words the board spells, best first (the game's played words left out).
    [[nodiscard]] std::size_t wordCount() const;
    [[nodiscard]] WordAnswer word(std::size_t index) const;
    [[nodiscard]] WordRow wordRow(std::size_t index) const;
    // Moves exist while the board's owners are known; best first.
    [[nodiscard]] bool knowsOwners() const;
    [[nodiscard]] std::size_t moveCount() const;
    [[nodiscard]] MoveAnswer move(std::size_t index) const;
    [[nodiscard]] MoveRow moveRow(std::size_t index) const;  // move(index) read in place
    // The words and moves as they stand, copied out (see answer_rows.h).
    [[nodiscard]] AnswerRows rows() const;
    // For a front end done with answering whose process ends soon (the last board's report is
    // yet to be written): the threads that help find answers end now, while it goes on, rather
    // than be woken at the process's end to end then. A later answer starts them again.
    void releaseHelpers();
    // The table: the moves while the owners are known, else the words; none once the game is
    // over, when there is no move left to make (the moves stay for moveCount()).
    [[nodiscard]] std::size_t rowCount() const;
    [[nodiscard]] Row row(std::size_t index) const;
    // The player played the word of row: it leaves the list (with its prefixes) and is
    // remembered in the game. False for a row out of range.
    bool playRow(std::size_t index);

    // The game. The moves worked out since the game's last board when this board was compared
    // with it: the played words checked, the rest inferred.
    [[nodiscard]] const std::optional<game::Turn>& lastTurn() const { return lastTurn_; }
    // Whose move it is on this board, when the moves worked out tell.
    [[nodiscard]] std::optional<Side> toMove() const;
    // The game on this board has ended: its owners are known and no tile is unclaimed.
    [[nodiscard]] bool gameOver() const;
    // The game on screen, with its played words; null for a board that names no game.
    [[nodiscard]] const game::GameRecord* game() const;
    // The words that may have made the last move when more than one fits, and whose move it was.
    [[nodiscard]] const std::vector<std::string>& choices() const { return choices_; }
    [[nodiscard]] Side choiceSide() const { return choiceSide_; }
    // The player says which of choices() was played. False for a word not among them. An earlier
    // move of the turn that only one word can have made along with it is played too.
    bool choose(const std::string& word);
    // Takes back the game's last played word; its words are listed again. The word taken back.
    std::optional<game::PlayedWord> undo();
    // Takes back the game's played word at index (oldest first, as game()->played() lists them),
    // such as one the board contradicts. The word taken back.
    std::optional<game::PlayedWord> removePlayed(std::size_t index);
    // The game on screen as stored now: the words another window or tab played in it (or took
    // back) since are taken in, and the answer is searched again. False, and nothing changes,
    // when its played words are as they were (or the games are remembered in this run only).
    bool rereadGame();
    // One line on the game for the screen: the moves read ("You played CAT. The opponent played
    // DOG."), a played word the board contradicts, what the player did, and why the games cannot
    // be remembered when they cannot; empty: nothing to say.
    [[nodiscard]] std::string gameLine() const;
    // Whose turn it is, in plain words ("Your move"), or who won once the game is over ("The game
    // is over: you won, 14 tiles to 11."); empty when it is not known.
    [[nodiscard]] std::string turnLine() const;
    // Why the games cannot be remembered (the last write that failed); empty when they can.
    [[nodiscard]] const std::string& memoryProblem() const;

    // The engine. Thinks about the board shown (its letters with the corrections, its owners,
    // the game's played words) for the side to move, stopping a think that runs. With a wake
    // hook on a thread of the session's own: each deeper answer, and the last, arrives through
    // deliver() and Hooks::thought, and the think may run without a budget until stopped.
    // Without one, here and now, Hooks::thought running for each deeper answer: it needs a
    // budget. False, and no think, without a loaded dictionary, a board whose owners are known,
    // or (without a wake hook) a budget.
    bool think(const ThinkSettings& settings);
    // Ends the think: the answer so far stands, marked done once the search has ended (with a
    // wake hook, through deliver()). The session stops it too, and drops its answer, when the
    // board it thinks about changes: another board, a correction, a played or taken back word.
    void stopThinking();
    // Waits for the think to end and takes its last answer in at once: for a program without an
    // event loop (a think without a budget ends only when stopped). Nothing when none runs.
    void waitForThought();
    // A think runs: its last answer has not arrived yet.
    [[nodiscard]] bool thinking() const;
    // The latest answer of the think about the board shown; none before one arrives.
    [[nodiscard]] const std::optional<EngineAnswer>& engineAnswer() const;

  private:
    struct State;  // the dictionary, the answer, the game's memory and the threads

    void finishLoading();
    // prepare() from dictionary, which need not be this session's.
    [[nodiscard]] PreparedBoard prepareFrom(std::shared_ptr<Dictionary> dictionary,
                                            reading::Board board,
                                            std::optional<reading::ReaderChoice> reader);
    void show(reading::Board board, std::optional<reading::ReaderChoice> reader);
    // candidates: the words the board's letters spell, when worked out already (taken).
    void readGame(std::vector<std::string>* candidates = nullptr);
    void describeTurn(const game::Turn& turn);
    void search();
    // spellable: every word the letters spell (Dictionary::spelledBy), the refused ones too.
    void findMoves(const std::string& letters, std::vector<const WordRecord*> spellable);
    // The moves of a prepared answer less those the game refuses, with the replies to the best.
    // shownAt: where each of the answer's words stands in the words shown (kNotShown: refused);
    // empty when all are.
    void takePreparedMoves(PreparedBoard::Answer& answer, const std::vector<std::size_t>& shownAt);
    // The game's refused words in place of the ones so far; the rows they refuse go at once.
    void takeRefusedWords();
    // What the engine would think about now: the letters, owners and played words.
    [[nodiscard]] std::string thinkKey() const;
    // Drops the think and its answer when they are about another board than the one shown.
    void keepThinkingOnlyOnThisBoard();

    std::unique_ptr<State> state_;
    std::optional<reading::Board> board_;
    std::optional<reading::ReaderChoice> readWith_;
    std::optional<game::Turn> lastTurn_;
    std::vector<std::string> choices_;
    Side choiceSide_ = Side::Opponent;
    // The earlier inferred moves of the turn that called for the choice, one word each for every
    // chosen word that leaves it a single one (the player's word in a turn of two moves).
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Side>>>> knownWithChoice_;
};

}  // namespace vellicor
