// The engine: the best move for the side to move, found by a search that deepens until its budget
// (time or nodes) is spent or it is stopped, with a proof of a forced win, loss or draw where one
// is found within the budget (near the end of a game, the exact result). search() may run on any
// thread; it reads the BoardWords only, and stop may be set from another thread at any moment.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vellicor/engine/board_words.h"
#include "vellicor/values/position.h"

namespace vellicor::engine {

// How a position that is not the end is valued, per tile, for the side to move (the units are
// hundredths of a tile). Set by matches in the arena.
struct Weights {
    int tiles = 100;           // each tile more than the other side
    int protectedTiles = 700;  // each protected tile more than the other side
    int toMove = 0;            // the side to move, at the search's horizon
    int nearlyProtected = 0;   // each tile one from protected (one neighbour not the side's)
};

// How the search looks ahead: alpha-beta with iterative deepening (the engine's own), or a
// Monte-Carlo tree search (PUCT over the same moves, the static evaluation at its leaves; one
// thread), kept for comparing the two in the arena.
enum class Method { AlphaBeta, TreeSearch };

// The tree search's constants, in hundredths: the exploration weight, and in hundredths of a tile
// the value that counts as most of a win (a score of tanh(value / scale)) and the prior's
// temperature (a move's prior grows by e for each temperature of its value after it).
struct TreeSettings {
    int exploration = 150;
    int scale = 1500;
    int temperature = 300;
};

struct EngineSettings {
    double seconds = 1.0;     // 0: no time limit
    std::uint64_t nodes = 0;  // 0: no node limit; with one thread, the same move every time
    int threads = 1;
    // The search's own threads (its helpers) run at the system's lowest priority, so that the
    // program's other threads (a window's, filling its lists) get the cores first.
    bool yieldCores = false;
    // How many moves a node weighs, in percent of the engine's own choice (set by matches in the
    // arena): more sees more of each position, fewer sees deeper.
    int breadth = 100;
    Weights weights;
    Method method = Method::AlphaBeta;
    TreeSettings tree;
    // Near the end, the share of the exact search's budget searched depth first before a
    // proof-number search takes over: 0 only the proof numbers, 1 only depth first. Depth first
    // settles most positions within a small part of the budget; those it does not settle then, it
    // seldom settles later, where the proof numbers often do.
    double depthFirstShare = 0.85;
};

// Proven with best play from both sides: the side to move wins, loses, or neither can do better
// than equal tiles (the game ends by two passes).
enum class Verdict { None, Win, Loss, Draw };

// One move of a line, for the side whose turn it is there.
struct EngineMove {
    bool pass = false;
    std::string word;                // empty for a pass
    std::vector<std::string> words;  // every word that takes these tiles (the first is word)
    TileMask used = 0;               // the word's tiles
    TileMask taken = 0;              // those that change owner
    Side side = Side::Player;
    Position after;  // the board's own sides
};

struct EngineResult {
    std::optional<EngineMove> move;  // nothing: pass
    Verdict verdict = Verdict::None;
    // For a proven result: moves of both sides until the end (for a draw, at most that many).
    int plies = 0;
    double evaluation = 0;  // in tiles, for the side to move; ±100 and more: a won or lost end
    int depth = 0;          // plies searched in full
    std::vector<EngineMove> line;  // the expected play from here, move first
    std::uint64_t nodes = 0;
    double seconds = 0;
};

// Called after each finished depth and proof attempt with the result so far, on the search's
// thread.
using Progress = std::function<void(const EngineResult&)>;

// The search for side on position. passes: 1 when the move before was a pass (one more pass ends
// the game), else 0.
[[nodiscard]] EngineResult search(const BoardWords& words, const Position& position, Side side,
                                  int passes, const EngineSettings& settings,
                                  const std::atomic<bool>* stop = nullptr,
                                  const Progress& progress = {});

// The proof alone, at any number of unclaimed tiles: whether side, to move, is proven to win or
// to lose within the settings' budget (one thread), with the plies and, for a win, the line.
// search() tries a proof only where few tiles are unclaimed, as on an open board each node lists
// every way of every word; this is for studies of whole games, as the arena's, that can wait.
[[nodiscard]] EngineResult proveOnly(const BoardWords& words, const Position& position, Side side,
                                     int passes, const EngineSettings& settings,
                                     const std::atomic<bool>* stop = nullptr);

// Lowers the calling thread's priority to the lowest the system gives without privileges, for
// the rest of its life (it cannot be raised again). Nothing where the system has no such thing.
void yieldCoresFromThisThread();

}  // namespace vellicor::engine
