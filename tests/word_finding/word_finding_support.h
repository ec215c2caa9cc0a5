// Helpers for the word-finding tests: a board host whose queued tasks run when a test says so,
// and a scratch folder of word lists that disappears with the test.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../support/temp_folder.h"
#include "vellicor/board_state.h"
#include "vellicor/task_queue_host.h"

namespace vellicor::testing {

// The tool's task-queue host, keeping the log lines for the tests that read them.
class FakeBoardHost : public TaskQueueHost {
  public:
    void logLine(const std::string& line) override {
        std::lock_guard lock(logMutex_);
        logged_.push_back(line);
    }
    // The log lines so far, in order.
    [[nodiscard]] std::vector<std::string> logged() const {
        std::lock_guard lock(logMutex_);
        return logged_;
    }

  private:
    mutable std::mutex logMutex_;
    std::vector<std::string> logged_;
};

// The full word list that ships in resources/.
inline std::filesystem::path shippedWordList() {
    return std::filesystem::path(VELLICOR_RESOURCES_DIR) / "en.txt";
}

// A board in board order: 25 capital letters and 25 value classes, as the board scan hands it over.
struct Board {
    std::string letters;
    std::string classes;
};

inline void handOver(BoardState& state, const Board& board) {
    std::vector<int> values;
    for (const char c : board.classes) {
        values.push_back(c - '0');
    }
    std::vector<Color> colors(board.letters.size(), Color{0.5f, 0.5f, 0.5f, 1.0f});
    std::vector<std::string> letters;
    for (const char c : board.letters) {
        letters.emplace_back(1, c);
    }
    state.setValueClasses(&values);
    state.setColors(&colors);
    state.setCharacters(&letters);
}

}  // namespace vellicor::testing
