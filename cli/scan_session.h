// One run of vellicor-scan: one board state with its dictionary, fed board after board through the
// same three board operations as the application's board view, each board's queued searches run
// before its words are read. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include <QString>

#include "board_report.h"
#include "typed_board.h"
#include "vellicor/board_state.h"
#include "vellicor/device_profile.h"
#include "vellicor/task_queue_host.h"

namespace vellicor {

class ScanSession {
  public:
    // wordLimit: how many of the ranked words a report keeps; none keeps them all.
    // moves: also report the moves.
    explicit ScanSession(std::optional<std::size_t> wordLimit, bool moves = false);

    // Starts loading the word lists of folder on a thread of its own; call once, before the first
    // board. The first board waits for the load's end, after its own picture is decoded.
    void loadDictionary(const QString& folder);

    // Reads path (the system's bytes of the name) as a screenshot of profile's device and, when it
    // is one, scans it.
    BoardReport scanFile(const std::string& path, const DeviceProfile& profile);
    BoardReport showTypedBoard(const TypedBoard& board);

  private:
    // Waits for the load to end and runs its end-of-load step.
    void awaitDictionary();
    void collectWords(BoardReport& report) const;

    void collectMoves(BoardReport& report) const;

    std::optional<std::size_t> wordLimit_;
    bool moves_;
    TaskQueueHost queue_;
    BoardState state_{queue_};
    std::jthread loader_;  // last: it uses state_, and is joined before state_ goes
};

}  // namespace vellicor
