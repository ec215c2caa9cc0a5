// An oracle for the engine's tests, written apart from it: the game's rules spelled out plainly
// over a small dictionary (every word, every set of tiles that spells it, every pass), and forced
// wins found by trying every line. Slow by design; plain values, no threading rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellicor::test {

struct OracleState {
    std::uint32_t mover = 0;  // the tiles of the side to move
    std::uint32_t waiting = 0;
    int passes = 0;  // passes in a row just before
    std::vector<std::string> played;
};

struct OracleMove {
    bool pass = false;
    std::string word;
    std::uint32_t tiles = 0;
};

class Oracle {
  public:
    Oracle(std::string letters, std::vector<std::string> dictionary);

    // Every legal move, the pass last.
    [[nodiscard]] std::vector<OracleMove> moves(const OracleState& state) const;
    [[nodiscard]] OracleState after(const OracleState& state, const OracleMove& move) const;
    [[nodiscard]] static bool over(const OracleState& state);
    // Whether the side to move (prover) or the other (when !proverMoves) wins within plies
    // whatever the other side does.
    [[nodiscard]] bool forcedWin(const OracleState& state, bool proverMoves, int plies) const;
    // Whether the side to move can end the game at once with more tiles.
    [[nodiscard]] bool canEndAhead(const OracleState& state) const;

  private:
    std::string letters_;
    std::vector<OracleMove> spelled_;  // every word with every set of tiles spelling it
};

}  // namespace vellicor::test
