// Which of several overlapping picture fetches may still show its result: each fetch takes a
// ticket when it starts, and a result is shown only when no fetch that started later has shown
// its own. So the newest fetch wins, and an older one that lands late is dropped. Plain logic;
// main thread.
#pragma once

#include <cstdint>

namespace vellicor {

class FetchOrder {
  public:
    using Ticket = std::uint64_t;

    // A fetch starts.
    Ticket start() { return ++started_; }

    // The fetch holding ticket has its result: true when it is to be shown.
    bool deliver(Ticket ticket) {
        if (ticket <= shown_)
            return false;
        shown_ = ticket;
        return true;
    }

  private:
    Ticket started_ = 0;
    Ticket shown_ = 0;
};

}  // namespace vellicor
