// An oracle for the engine's tests, written apart from it: the game's rules spelled out plainly
// over a small dictionary (every word, every set of tiles that spells it, every pass), forced
// wins found by trying every line, and the result with best play found by playing every line to
// the end (the positions met kept by their owners, passes and played words). Slow by design;
// plain values; one thread per Oracle (the positions met are kept inside).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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

    // The end with best play from both sides, for the side to move: 1 won, 0 drawn, -1 lost.
    // Every line is played out; the game is finite, as each word refuses itself. At most 64
    // words in the dictionary.
    [[nodiscard]] int outcome(const OracleState& state);
    // The same, or nothing when the game takes more than positions positions to play out.
    [[nodiscard]] std::optional<int> outcome(const OracleState& state, std::size_t positions);
    // Positions met by outcome so far.
    [[nodiscard]] std::size_t positions() const { return outcomes_.size(); }

  private:
    // The words refused, one bit per word of dictionary_ (at most 64 words).
    using Refused = std::uint64_t;
    struct Key {
        std::uint32_t mover, waiting;
        int passes;
        Refused refused;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    [[nodiscard]] Refused refusedBy(const std::string& played) const;
    int outcome(const Key& key);

    std::string letters_;
    std::vector<std::string> dictionary_;
    std::unordered_map<Key, int, KeyHash> outcomes_;
    std::size_t mostPositions_ = 0;  // 0: no limit
    struct TooMany {};
    std::vector<OracleMove> spelled_;  // every word with every set of tiles spelling it
    std::vector<int> wordOf_;          // for each of spelled_, its word in dictionary_
    std::vector<Refused> refuses_;     // for each of spelled_, the words its word refuses
};

}  // namespace vellicor::test
