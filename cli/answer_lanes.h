// The boards of one run answered on every core. Each lane is a thread with a session of its own.
// A board's answer is prepared first, on whichever lane is free (all of it that no game's history
// changes: the words, the moves, the replies), and then shown by the lane of its game: every
// board of one game goes to the lane that took the game's first board, after every board of the
// game before it, so that a game's boards are still shown one after the other, in the files'
// order, by one session (its moves read from the board before, its played words). The games are
// apart in any session (a game is named by its letters), so the answers are the same as one
// session gives. What waits in order is thus only the small part of each answer that a game's
// history changes; a long game no longer holds the run to one core.
//
// A lane free for work shows a prepared board of one of its games (or of a game no lane has yet)
// first, as every later board of that game waits for it; otherwise it takes the earliest board
// to prepare or answer to print, as the answers are printed in the files' order. A board
// answered is turned into text by whichever lane is free, and the lane that finds the next board
// to print ready prints it (and every one after it that is ready): no one thread stands between
// the lanes and the output, and no board waits for a thread to be woken to print it.
//
// Threading: post() on one thread and finish() on one thread (the same or another, so that
// waiting for a picture to post never holds up the printing); construct and destroy on one.
// Print is called on the lanes, one call at a time, in the files' order. The lanes are the
// object's own and end with it (after the boards under way).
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
    // Called on a lane's thread with its own session: the session made for the lane (its
    // dictionary loaded there).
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

    AnswerLanes(std::size_t boards, unsigned lanes, MakeSession makeSession, Prepare prepare,
                Answer answer, Format format, Print print);
    AnswerLanes(const AnswerLanes&) = delete;
    AnswerLanes& operator=(const AnswerLanes&) = delete;
    ~AnswerLanes();

    // The board of file index (posted in the files' order, each once).
    void post(std::size_t index, ReadPicture read);
    // Waits until every board is printed, or until Print said no more can be; false then.
    bool finish();

  private:
    enum class Stage { Posted, Preparing, Prepared, Answering };
    // A game's boards on their way, and the lane that shows them once one has taken the game.
    struct Game {
        std::optional<std::size_t> lane;
        std::deque<std::size_t> waiting;  // its boards posted and not answered, in order
    };
    struct Waiting {
        std::size_t index;
        Game* game;  // null: the board joins no game
        Stage stage = Stage::Posted;
        LaneBoard board;  // moved out while a lane works on it
    };
    struct Work {
        enum class Kind { Prepare, Answer, Print } kind;
        std::size_t index;
        LaneBoard board;
        LaneAnswer answer;
    };
    void run(std::size_t lane);
    // The work lane is to do next, taken out of the waiting lists; none yet. Lock held.
    std::optional<Work> nextFor(std::size_t lane);
    // Whether the report of file index is to be turned into text yet; lock held.
    bool toFormat(std::size_t index) const;
    // The waiting board of file index; lock held.
    std::deque<Waiting>::iterator waitingAt(std::size_t index);
    // Stores the text of file index and, unless another lane is printing, prints every answer
    // ready from the next one on. Takes the lock.
    void printReady(std::size_t index, AnsweredBoard answered);

    const MakeSession makeSession_;
    const Prepare prepare_;
    const Answer answer_;
    const Format format_;
    const Print print_;

    std::mutex mutex_;
    std::condition_variable changed_;  // a board posted, prepared or answered, a stop
    std::condition_variable ended_;    // the last board printed, or the printing given up
    std::deque<Waiting> waiting_;      // posted and not answered yet, in the files' order
    std::deque<std::pair<std::size_t, LaneAnswer>> reports_;  // to be printed
    std::unordered_map<std::string, Game> games_;        // every game posted, named by its letters
    std::vector<std::optional<AnsweredBoard>> answers_;  // made and not yet printed
    std::size_t printed_ = 0;                            // the files' next answer to print
    bool printing_ = false;                              // a lane prints
    bool printFailed_ = false;
    bool stopping_ = false;
    // How far ahead of the next answer to print a report is turned into text: two a lane, so
    // that every lane may have one to make while the one before it is printed.
    const std::size_t formatAhead_;
    std::vector<std::thread> lanes_;
};

}  // namespace vellicor
