// The board state's host in the command-line tool: the main thread's queue of tasks, drained by the
// tool between boards, and nothing to reload on a finished search. Tasks may be queued from any
// thread; drain runs on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "vellicor/board_state.h"

namespace vellicor {

class TaskQueue : public BoardHost {
  public:
    void queueOnMainThread(std::function<void()> task) override;
    void searchFinished() override {}

    // Runs the queued tasks in order, and those they queue, until none is left.
    void drain();

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace vellicor
