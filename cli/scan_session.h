// One run of vellicor-scan: one board state with its dictionary, fed board after board through the
// same three board operations as the application's board view, each board's queued searches run
// before its words are read. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "board_report.h"
#include "typed_board.h"
#include "vellicor/board_state.h"
#include "vellicor/platform/device_options.h"
#include "vellicor/platform/game_memory.h"
#include "vellicor/task_queue_host.h"

namespace vellicor {

class BoardRecorder;

class ScanSession {
  public:
    // wordLimit: how many of the ranked words a report keeps; none keeps them all. moves: also
    // report the moves. store: where games are remembered, or null; played: words played by hand
    // in every game.
    explicit ScanSession(std::optional<std::size_t> wordLimit, bool moves = false,
                         game::GameStorage* store = nullptr, std::vector<std::string> played = {});

    // Starts loading the word lists of folder on a thread of its own; call once, before the first
    // board. The first board waits for the load's end, after its own picture is decoded.
    void loadDictionary(const QString& folder);

    // Reads path (the system's bytes of the name) as a picture (of the device's screenshot size for
    // the default reader) and reads its board with the reader device names.
    BoardReport scanFile(const std::string& path, const DeviceOptions& device);
    BoardReport showTypedBoard(const TypedBoard& board);
    // Why the games cannot be remembered (with a store), or empty.
    [[nodiscard]] const std::string& memoryProblem() const { return memory_.problem(); }

  private:
    // Waits for the load to end and runs its end-of-load step.
    void awaitDictionary();
    void collectWords(BoardReport& report) const;
    // The board just handed over: its game's move read and its played words set, before the
    // search runs.
    void readGame(const BoardRecorder& recorder, BoardReport& report);

    void collectMoves(BoardReport& report) const;

    std::optional<std::size_t> wordLimit_;
    bool moves_;
    TaskQueueHost queue_;
    BoardState state_{queue_};
    GameMemory memory_;
    std::jthread loader_;  // last: it uses state_, and is joined before state_ goes
};

}  // namespace vellicor
