// The boards of one run answered on every core: each lane is a thread with a session of its own,
// and every board of one game goes to the lane that took the game's first board, so that a game's
// boards are still answered one after the other, in the files' order, by one session (its moves
// read from the board before, its played words). A lane free for work takes the earliest board
// waiting that is of one of its games, or of a game no lane has yet: a lane kept busy by a long
// game takes on fewer games. The games are apart in any session (a game is named by its letters),
// so the answers are the same as one session gives. A board answered is printed by whichever
// thread is free: a lane without a board to take, or the caller waiting for that answer. The
// answers are taken in the files' order.
//
// Threading: construct, post(), take() and destroy on one thread; the lanes are the object's own
// and end with it (after the boards under way).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture_batch.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"

namespace vellicor {

// A board's answer: the text printed for it.
struct AnsweredBoard {
    bool scanned = false;  // else the text is its error
    std::string text;
};

class AnswerLanes {
  public:
    // Called on a lane's thread with its own session: the session made for the lane (its
    // dictionary loaded there), and a board's report.
    using MakeSession = std::function<std::unique_ptr<Session>()>;
    using Answer = std::function<BoardReport(Session& session, std::size_t index, ReadPicture)>;
    // A report's text, on any of the threads.
    using Format = std::function<AnsweredBoard(const BoardReport&)>;

    AnswerLanes(std::size_t boards, unsigned lanes, MakeSession makeSession, Answer answer,
                Format format);
    AnswerLanes(const AnswerLanes&) = delete;
    AnswerLanes& operator=(const AnswerLanes&) = delete;
    ~AnswerLanes();

    // The board of file index (posted in the files' order, each once).
    void post(std::size_t index, ReadPicture read);
    // The answer of file index, in the files' order; waits for its lane.
    AnsweredBoard take(std::size_t index);

  private:
    struct Waiting {
        std::size_t index;
        std::optional<std::string> game;  // none: the board joins no game
        ReadPicture read;
    };
    void run(std::size_t lane);
    // The first board waiting that lane may take, or waiting_.end(); lock held.
    std::deque<Waiting>::iterator firstFor(std::size_t lane);

    const MakeSession makeSession_;
    const Answer answer_;
    const Format format_;

    std::mutex mutex_;
    std::condition_variable changed_;  // a board posted, a report made or printed, a stop
    std::deque<Waiting> waiting_;      // in the files' order
    std::deque<std::pair<std::size_t, BoardReport>> reports_;  // to be printed
    std::map<std::string, std::size_t> laneOfGame_;            // every game a lane has taken
    std::vector<std::optional<AnsweredBoard>> answers_;
    bool stopping_ = false;
    std::vector<std::thread> lanes_;
};

}  // namespace vellicor
