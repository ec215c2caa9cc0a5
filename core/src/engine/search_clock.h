// The budget of one search, shared by its threads: nodes counted by all of them, a deadline, and
// the caller's stop flag. Any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace vellicor::engine {

class SearchClock {
  public:
    using Clock = std::chrono::steady_clock;

    SearchClock(double seconds, std::uint64_t nodes, const std::atomic<bool>* stop)
        : start_(Clock::now()), seconds_(seconds), nodeLimit_(nodes), stop_(stop) {}

    // A part of whole's budget: share of what whole has left, or up to nodes where whole has no
    // budget at all.
    SearchClock(const SearchClock& whole, double share, std::uint64_t nodes)
        : SearchClock(
              whole.seconds_ > 0 ? share * (whole.seconds_ - whole.elapsed()) : 0,
              whole.nodeLimit_ > 0
                  ? partOf(whole.nodeLimit_ - std::min(whole.nodeLimit_, whole.nodes()), share)
                  : (whole.seconds_ > 0 ? 0 : nodes),
              whole.stop_) {}

    void count(std::uint64_t n = 1) { nodes_.fetch_add(n, std::memory_order_relaxed); }
    [[nodiscard]] std::uint64_t nodes() const { return nodes_.load(std::memory_order_relaxed); }
    [[nodiscard]] double elapsed() const {
        return std::chrono::duration<double>(Clock::now() - start_).count();
    }
    // The time budget is spent (whatever halt or the stop say).
    [[nodiscard]] bool overTime() const { return seconds_ > 0 && elapsed() >= seconds_; }
    void halt() { halted_.store(true, std::memory_order_relaxed); }

    [[nodiscard]] bool expired() const { return spentButTime() || overTime(); }
    // Halted, stopped or out of nodes: what costs no look at the time, for searches that look at
    // it only every few positions.
    [[nodiscard]] bool spentButTime() const {
        return halted_.load(std::memory_order_relaxed) ||
               (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) ||
               (nodeLimit_ > 0 && nodes() >= nodeLimit_);
    }

  private:
    static std::uint64_t partOf(std::uint64_t nodes, double share) {
        return std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(share * static_cast<double>(nodes)));
    }

    Clock::time_point start_;
    double seconds_;
    std::uint64_t nodeLimit_;
    const std::atomic<bool>* stop_;
    std::atomic<std::uint64_t> nodes_{0};
    std::atomic<bool> halted_{false};
};

}  // namespace vellicor::engine
