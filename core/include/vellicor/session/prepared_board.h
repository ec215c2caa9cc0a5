// A board's answer worked out ahead of its turn: all of it that no game's history changes (the
// words its letters spell and their scores, the moves with the tiles they take and the positions
// they leave, the opponent's replies to the best of them, the words a move into it may have
// been). Session::prepare makes one; Session::showPrepared shows it, in the game's order, and
// works out there only what the game's played words change. A front end with many boards
// prepares them side by side and shows each game's boards one after the other.
//
// Ownership and threading: a plain value that moves and is used by one thread at a time. It keeps
// alive the dictionary its words come from, so another session than the one that prepared it
// may show it (a session loaded from the same word lists gives the same answer).
#pragma once

#include <memory>

#include "vellicor/reading/board.h"

namespace vellicor {

class PreparedBoard {
  public:
    PreparedBoard();
    PreparedBoard(PreparedBoard&&) noexcept;
    PreparedBoard& operator=(PreparedBoard&&) noexcept;
    PreparedBoard(const PreparedBoard&) = delete;
    PreparedBoard& operator=(const PreparedBoard&) = delete;
    ~PreparedBoard();

    // The board as it was given to prepare.
    [[nodiscard]] const reading::Board& board() const;

  private:
    friend class Session;
    struct Answer;  // the session's own (session.cpp)
    std::unique_ptr<Answer> answer_;
};

}  // namespace vellicor
