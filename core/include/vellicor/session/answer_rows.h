// The words and moves of a session's answer, copied out as one plain value (Session::rows()), so
// that a front end can turn a board's answer into text on another thread while the session goes
// on to the next board. The rows read as Session::word() and Session::move() read them when the
// copy was made; the copy costs the moves' positions, not their text.
//
// Ownership and threading: a value that moves; it keeps alive the dictionary records it points
// at. Once made it changes no more, so any number of threads may read it.
#pragma once

#include <cstddef>
#include <memory>

#include "vellicor/session/session.h"

namespace vellicor {

class AnswerRows {
  public:
    AnswerRows();
    AnswerRows(AnswerRows&&) noexcept;
    AnswerRows& operator=(AnswerRows&&) noexcept;
    AnswerRows(const AnswerRows&) = delete;
    AnswerRows& operator=(const AnswerRows&) = delete;
    ~AnswerRows();

    // As the session's word list and moves (see session.h).
    [[nodiscard]] std::size_t wordCount() const;
    [[nodiscard]] WordAnswer word(std::size_t index) const;
    [[nodiscard]] WordRow wordRow(std::size_t index) const;
    [[nodiscard]] bool knowsOwners() const;
    [[nodiscard]] std::size_t moveCount() const;
    [[nodiscard]] MoveAnswer move(std::size_t index) const;
    [[nodiscard]] MoveRow moveRow(std::size_t index) const;

  private:
    friend class Session;
    struct Rows;  // the session's own (session.cpp)
    std::unique_ptr<Rows> rows_;
};

}  // namespace vellicor
