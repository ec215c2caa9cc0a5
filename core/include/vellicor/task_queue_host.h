// A board host for programs without an event loop (the command-line tool, and the tests, fuzz
// targets and benchmarks that drive a board state): queued tasks wait until runQueued runs them on
// the calling thread. Tasks may be queued from any thread; runQueued runs on the one thread that
// plays the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "vellicor/board_state.h"

namespace vellicor {

class TaskQueueHost : public BoardHost {
  public:
    void queueOnMainThread(std::function<void()> task) override;
    void searchFinished() override { ++searches_; }

    // Runs the queued tasks in order, and those they queue, until none is left; the number run.
    int runQueued();

    [[nodiscard]] std::size_t queued() const;
    // Searches that got past the loaded test (each would reload the table).
    [[nodiscard]] int searches() const { return searches_; }

  private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<int> searches_{0};
};

}  // namespace vellicor
