// The engine asked about a generated end position, and its answer in the oracle's terms, for the
// tests that hold the engine to the oracle. Plain functions; any thread.
#pragma once

#include <cstdint>

#include "brute_force.h"
#include "end_games.h"
#include "vellicor/engine/engine.h"

namespace vellicor::test {

// The engine's search of the position at a fixed node budget on one thread (the same every time),
// its exact search near the end depth first for that share of its budget.
engine::EngineResult think(const Generated& g, std::uint64_t nodes,
                           double depthFirstShare = engine::EngineSettings{}.depthFirstShare);

// The engine's move as the oracle's: a pass, or the word with the tiles it uses.
OracleMove asOracleMove(const engine::EngineResult& result);

// Whether the oracle lists the move among the position's moves.
bool legal(const Oracle& oracle, const OracleState& state, const OracleMove& move);

}  // namespace vellicor::test
