// End-of-game positions for the engine's tests and benchmarks, drawn at random from a seed over a
// small dictionary whose prefix chains decide games: few tiles carry the words' letters (so that
// an oracle can try every line), the unclaimed ones among them, some words already played. Plain
// values; one EndGames per thread.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "brute_force.h"

namespace vellicor::test {

// Words over few letters with chains of prefixes ("ten", "tens"; "at", "ate").
const std::vector<std::string>& endGameWords();

struct Generated {
    std::string letters;
    OracleState state;
};

class EndGames {
  public:
    struct Shape {
        int fewestUnclaimed = 1;
        int mostUnclaimed = 4;
        bool passes = false;  // half of them after a pass
        int lettered = 11;    // tiles with the words' letters, the unclaimed ones among them
    };
    explicit EndGames(unsigned seed) : EndGames(seed, Shape{}) {}
    EndGames(unsigned seed, Shape shape) : random_(seed), shape_(shape) {}

    Generated next();

  private:
    std::mt19937 random_;
    Shape shape_;
};

// The board, its owners and the played words, for a failing case's message.
std::string describe(const Generated& g);

}  // namespace vellicor::test
