// The boards of one run read and answered on every core. Each lane is a thread with a session of
// its own. A lane reads a picture (decodes the file and reads its board), the pictures started in
// the files' order and finished in any order; a board's answer is then prepared on whichever lane
// is free (all of it that no game's history changes: the words, the moves, the replies), and
// shown by the lane of its game: every board of one game goes to the lane that took the game's
// first board, after every board of the game before it, so that a game's boards are still shown
// one after the other, in the files' order, by one session (its moves read from the board before,
// its played words). The games are apart in any session (a game is named by its letters), so the
// answers are the same as one session gives. What waits in order is thus only the small part of
// each answer that a game's history changes; a long game no longer holds the run to one core.
//
// The pictures are read by the lanes (Read), not handed on in the files' order by readers of
// their own: a slow picture (a tablet's 16-bit screenshot, or one searched long for a board it
// does not show) then holds up only its own board, where before it held every board after it
// from the lanes, and the lanes are all there is to share the cores. A board joins its game once
// every board before it is read, as an earlier board still being read may be of the same game;
// it may be prepared before that.
//
// A lane free for work shows a prepared board of one of its games (or of a game no lane has yet)
// first, as every later board of that game waits for it; otherwise it takes the earliest board
// to prepare or answer to turn into text, as the answers are printed in the files' order, and
// else reads the next picture. A board answered is turned into text by whichever lane is free,
// and the lane that finds the next board to print ready prints it (and every one after it that is
// ready): no one thread stands between the lanes and the output, and no board waits for a thread
// to be woken to print it.
//
// Threading: startAnswering() and finish() on any thread (each once); construct and destroy on
// one. Read, Prepare, Answer and Format are called on the lanes, side by side; Print on the
// lanes, one call at a time, in the files' order. The lanes are the object's own and end with it
// (after the boards under way).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "picture_batch.h"
#include "vellicor/session/answer_rows.h"
#include "vellicor/session/prepared_board.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"

namespace vellicor {

// A board's answer: the text printed for it.
struct AnsweredBoard {
    bool scanned = false;  // else the text is its error
    std::string text;
};

// A board on its way through the lanes: the picture as read, then its answer as prepared.
struct LaneBoard {
    ReadPicture read;
    std::optional<PreparedBoard> prepared;  // when the picture shows a board, once prepared
};

// A board's answer as its game's lane leaves it: the report, and the rows still to be added to it
// (addRows) by whichever thread prints it.
struct LaneAnswer {
    BoardReport report;
    std::optional<AnswerRows> rows;
};

class AnswerLanes {
  public:
    // Pictures are read no further than this many a lane ahead of the next answer to print:
    // enough that the lanes go on while a long board is awaited and while the pictures vary in
    // size, few enough that the boards waiting to be printed stay bounded.
    static constexpr std::size_t kAheadPerLane = 8;

    // The picture of file index and its board as read, on any lane, in any order.
    using Read = std::function<ReadPicture(std::size_t index)>;
    // Called on a lane's thread, once startAnswering was called, before the lane's first board:
    // the session made for the lane (its dictionary loaded there).
    using MakeSession = std::function<std::unique_ptr<Session>()>;
    // Any lane's session prepares the board (LaneBoard::prepared), in any order.
    using Prepare = std::function<void(Session& session, LaneBoard& board)>;
    // The session of the board's game, in the game's order: the board's answer.
    using Answer = std::function<LaneAnswer(Session& session, std::size_t index, LaneBoard board)>;
    // An answer's text, on any of the lanes.
    using Format = std::function<AnsweredBoard(LaneAnswer answer)>;
    // Prints the answer of file index; false once nothing more can be printed (the rest are
    // then neither printed nor waited for).
    using Print = std::function<bool(std::size_t index, const AnsweredBoard& answer)>;

    // The lanes start reading pictures at once.
    AnswerLanes(std::size_t boards, unsigned lanes, Read read, MakeSession makeSession,
                Prepare prepare, Answer answer, Format format, Print print);
    AnswerLanes(const AnswerLanes&) = delete;
    AnswerLanes& operator=(const AnswerLanes&) = delete;
    ~AnswerLanes();

    // From now on the lanes make their sessions and answer the boards; until then they only read
    // pictures (while the dictionary the sessions share loads, say).
    void startAnswering();
    // Waits until every board is printed, or until Print said no more can be; false then.
    bool finish();

  private:
    enum class Stage {
        Unread,
        Reading,
        Read,
        Preparing,
        Prepared,
        Answering,
        Answered,
        Formatting
    };
    // A game's boards on their way, and the lane that shows them once one has taken the game.
    struct Game {
        std::optional<std::size_t> lane;
        std::deque<std::size_t> waiting;  // its boards joined and not answered, in order
    };
    struct Slot {
        Stage stage = Stage::Unread;
        std::optional<std::string> key;  // the name of its game once read; none: it joins none
        Game* game = nullptr;            // once joined
        LaneBoard board;                 // moved out while a lane works on it
        LaneAnswer answer;               // once answered, until it is turned into text
    };
    struct Work {
        enum class Kind { Read, Prepare, Answer, Format } kind;
        std::size_t index;
        LaneBoard board;
        LaneAnswer answer;
    };
    void run(std::size_t lane);
    // The work lane is to do next, its board marked as taken; none yet. Lock held.
    std::optional<Work> nextFor(std::size_t lane);
    // Whether the board of file index may be shown by lane now; lock held.
    bool answerable(std::size_t index, std::size_t lane) const;
    // Whether the report of file index is to be turned into text yet; lock held.
    bool toFormat(std::size_t index) const;
    // The boards read from joined_ on join their games, in the files' order; whether one of them
    // was prepared already (and some lane may show it now). Lock held.
    bool joinRead();
    // Stores the text of file index and, unless another lane is printing, prints every answer
    // ready from the next one on (the lock let go around each Print). Lock held.
    void printReady(std::unique_lock<std::mutex>& lock, std::size_t index, AnsweredBoard answered);

    const Read read_;
    const MakeSession makeSession_;
    const Prepare prepare_;
    const Answer answer_;
    const Format format_;
    const Print print_;
    // How far ahead of the next answer to print a picture is read (kAheadPerLane a lane), and a
    // report turned into text: two a lane, so that every lane may have one to make while the one
    // before it is printed.
    const std::size_t readAhead_;
    const std::size_t formatAhead_;

    std::mutex mutex_;
    std::condition_variable changed_;  // work for a lane, a stop
    std::condition_variable ended_;    // the last board printed, or the printing given up
    std::vector<Slot> slots_;          // every board of the run, by file index
    std::unordered_map<std::string, Game> games_;        // every game joined, named by its letters
    std::vector<std::optional<AnsweredBoard>> answers_;  // made and not yet printed
    std::size_t reading_ = 0;                            // the next picture to read
    std::size_t joined_ = 0;   // every board before it read and joined to its game
    std::size_t printed_ = 0;  // the files' next answer to print
    bool answering_ = false;
    bool printing_ = false;  // a lane prints
    bool printFailed_ = false;
    bool stopping_ = false;
    std::vector<std::thread> lanes_;
};

}  // namespace vellicor
