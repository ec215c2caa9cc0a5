// The owner's side of the session's thread rule for the tests: wake() only says that deliver()
// has something, and the test's thread waits for it, never for a time.
#pragma once

#include <condition_variable>
#include <mutex>

#include "vellicor/session/session.h"

namespace vellicor::testing {

class Owner {
  public:
    Session::Hooks hooks() {
        Session::Hooks hooks;
        hooks.wake = [this] {
            std::lock_guard lock(mutex_);
            ++wakes_;
            woken_.notify_all();
        };
        hooks.changed = [this] { ++changes; };
        hooks.thought = [this] { ++thoughts; };
        return hooks;
    }
    // Blocks until the session has woken the owner count times in all.
    void awaitWakes(int count) {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [&] { return wakes_ >= count; });
    }
    // Delivers whatever the session hands over until its think has ended.
    void awaitThinkEnd(Session& session) {
        while (session.thinking()) {
            awaitWakes(++delivered_);
            session.deliver();
        }
    }

    int changes = 0;   // owner's thread only
    int thoughts = 0;  // owner's thread only

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
    int delivered_ = 0;
};

}  // namespace vellicor::testing
