/*
 * Puts a generated position to the engine as the player's move and turns the answer into a move
 * comparable with the oracle's list.
 */
#include "engine_against_oracle.h"

#include "vellicor/engine/board_words.h"

namespace vellicor::test {

engine::EngineResult think(const Generated& g, std::uint64_t nodes, double depthFirstShare) {
    const engine::BoardWords words(g.letters, endGameWords(), g.state.played);
    engine::EngineSettings settings;
    // Zero means no time limit, so the machine's speed cannot change the result.
    settings.seconds = 0;
    settings.nodes = nodes;
    settings.depthFirstShare = depthFirstShare;
    return engine::search(words, Position{g.state.mover, g.state.waiting}, Side::Player,
                          g.state.passes, settings);
}

OracleMove asOracleMove(const engine::EngineResult& result) {
    // legal() compares all three fields, so a pass matches only an oracle pass with no word and no
    // tiles.
    if (!result.move) {
        return {true, "", 0};
    }
    return {false, result.move->word, result.move->used};
}

bool legal(const Oracle& oracle, const OracleState& state, const OracleMove& move) {
    for (const OracleMove& m : oracle.moves(state)) {
        if (m.pass == move.pass && m.word == move.word && m.tiles == move.tiles) {
            return true;
        }
    }
    return false;
}

}  // namespace vellicor::test
