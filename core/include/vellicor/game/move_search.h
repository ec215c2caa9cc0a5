// Moves: for each word the board can spell, the tiles that leave the best position, the moves
// ranked by that position, the opponent's best reply for the best few, and for every move whether
// the opponent can then win at once. A MoveSearch holds one
// board's letters and position; it only reads the word records it is given (never their scores),
// so searches on one board may run on any thread while nothing writes the records.
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vellicor/values/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor::game {

// How good a position is for the side that has just moved, compared field by field: a greater
// outcome is the better one.
struct Outcome {
    int end = 0;             // +1: the game is over and the mover is ahead; -1: over, behind
    int tiles = 0;           // the mover's tiles minus the other side's
    int protectedTiles = 0;  // the mover's protected tiles minus the other side's

    friend auto operator<=>(const Outcome&, const Outcome&) = default;
};

[[nodiscard]] Outcome outcomeOf(const Position& after, Side mover);

// One word played by one side: the tiles it uses and the position it leads to.
struct Play {
    const WordRecord* word = nullptr;
    TileMask used = 0;  // one tile per letter of the word
    Position after;     // the board's own sides: player stays the player
    Outcome outcome;    // for the side that played
};

struct Move {
    Play play;          // the player's
    std::size_t order;  // where the word stood in the candidates given
    // The opponent's best answer, where it was searched and the opponent has a word to play.
    std::optional<Play> reply;
    bool replySearched = false;
    // Some word the game allows the opponent then ends the game with the opponent ahead
    // (markOpponentWins): known for every move, searched reply or not.
    bool opponentWinsAtOnce = false;

    // The move ends the game with the player ahead.
    [[nodiscard]] bool wins() const { return play.outcome.end > 0; }
    // The opponent can then end the game ahead: the best answer does so where it was searched.
    [[nodiscard]] bool opponentCanWin() const {
        return opponentWinsAtOnce || (reply && reply->outcome.end > 0);
    }
    // The position the opponent's answer leaves (the move's own when there is none).
    [[nodiscard]] const Position& afterReply() const { return reply ? reply->after : play.after; }
};

struct MoveSettings {
    std::size_t repliesSearched = 20;  // the best this many moves get the opponent's reply
};

// Runs job(0) ... job(count - 1), each once, on threads of its own or the caller's, in any order,
// and returns when all have ended. Empty: the jobs run in turn on the caller's thread. The
// searches give the same answer either way: each job writes only its own result.
using TaskRunner =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;

namespace detail {
// The move search's own count of a letter's copies as the side about to move sees them: how many
// it can take, how many of those are the other side's, how many are unclaimed, how many it cannot
// take.
struct CopiesSeen {
    std::uint8_t takeable = 0;
    std::uint8_t open = 0;
    std::uint8_t unclaimed = 0;
    std::uint8_t fixed = 0;
};
}  // namespace detail

class MoveSearch {
  public:
    // letters: the 25 tiles in board order, one character each; a character outside 'a'..'z' and
    // 'A'..'Z' (or a missing one) is a tile that spells nothing.
    MoveSearch(std::string_view letters, const Position& position);

    [[nodiscard]] const Position& position() const { return position_; }
    // The board holds every letter of word as often as the word uses it.
    [[nodiscard]] bool canSpell(const WordRecord& word) const;
    // The score a word gets for side on position from the value classes that position gives
    // (2 for each of the other side's unprotected tiles, 1 for an unclaimed one, the most
    // valuable tiles first), or -1 when the board cannot spell it.
    [[nodiscard]] int score(const WordRecord& word, Side side, const Position& position) const;

    // The tiles of word that leave side the best outcome on position, trying every way of taking
    // each letter's copies; between equal outcomes, the lowest tile indices. Nothing when the
    // board cannot spell word.
    [[nodiscard]] std::optional<Play> bestPlay(const WordRecord& word, Side side,
                                               const Position& position) const;

    // Every candidate the board can spell as the player's move on position(), best outcome first,
    // equal outcomes in the candidates' own order.
    // The candidates are taken in slices, the slices as jobs of runner.
    [[nodiscard]] std::vector<Move> rankMoves(std::span<const WordRecord* const> candidates,
                                              const TaskRunner& runner = {}) const;

    // The opponent's best reply to the player's move: among words (in dictionary order), those
    // scoring above 0 for the opponent on move.after, by outcome, then score, then the order of
    // words. The game refuses the word just played and every prefix of it (after "cats" neither
    // "cat" nor "cats"; after "cat", "cats" stays), so none of them is a reply. Nothing when no
    // word qualifies or the game is over.
    [[nodiscard]] std::optional<Play> bestReply(const Play& move,
                                                std::span<const WordRecord* const> words) const;

    // The opponent's best reply to the first settings.repliesSearched of moves (ranked by
    // rankMoves), those reordered by the position after the reply (a win of either side counts
    // first, then the tile difference; ties keep the first order); the rest stay as they are.
    // The replies are searched as jobs of runner, one a move.
    void addReplies(std::vector<Move>& moves, std::span<const WordRecord* const> words,
                    const MoveSettings& settings = {}, const TaskRunner& runner = {}) const;

    // The opponent's best reply to each of moves (bestReply among words), in place: the order
    // stays. The replies are searched as jobs of runner, one a move.
    void searchReplies(std::span<Move> moves, std::span<const WordRecord* const> words,
                       const TaskRunner& runner = {}) const;
    // Moves whose replies were searched, reordered as addReplies orders them.
    static void orderByReplies(std::span<Move> searched);

    // Sets opponentWinsAtOnce on each of moves (made on position()) after which some word of words
    // (the words the game allows, as for bestReply) ends the game with the opponent ahead. Cheap
    // for every move, not only the searched ones: moves that leave the same tiles unclaimed share
    // the words that can take them all, and while several tiles are unclaimed few words can.
    void markOpponentWins(std::vector<Move>& moves, std::span<const WordRecord* const> words) const;

    // rankMoves, then markOpponentWins and addReplies (the mark as one more job of runner).
    [[nodiscard]] std::vector<Move> findMoves(std::span<const WordRecord* const> candidates,
                                              std::span<const WordRecord* const> words,
                                              const MoveSettings& settings = {},
                                              const TaskRunner& runner = {}) const;

    // The tiles of used, one per letter of word in word order (a letter used twice takes its
    // tiles lowest first); empty when used does not spell word. Tiles: a list of ints that
    // push_back fills, a std::vector<int> or one that needs no heap.
    template <class Tiles = std::vector<int>>
    [[nodiscard]] Tiles tilesInWordOrder(const WordRecord& word, TileMask used) const;

  private:
    struct Spelling;  // a word as (letter, count) pairs
    [[nodiscard]] bool spell(const WordRecord& word, Spelling& out) const;
    [[nodiscard]] std::optional<Play> bestPlay(const Spelling& word, Side side,
                                               const Position& position) const;
    // The moves found, ranked in place (see rankMoves); each move's order says where its word
    // stood, and they come in that order.
    static void rankFound(std::span<Move> moves);
    struct ReplyWords;  // the words of the replies, spelled once
    [[nodiscard]] ReplyWords replyWords(std::span<const WordRecord* const> words) const;
    struct ReplyTable;  // what the board after a move is worth to the reply
    [[nodiscard]] ReplyTable replyTable(const Position& after) const;
    // tables[r]'s score of word w at scores[r * words + w].
    static void scoreWords(std::span<const ReplyTable> tables, const ReplyWords& words,
                           std::span<std::uint8_t> scores);
    // scores: table's score of each word.
    [[nodiscard]] std::optional<Play> bestReply(const Play& move, const ReplyWords& words,
                                                const ReplyTable& table,
                                                std::span<const std::uint8_t> scores) const;

    std::array<TileMask, WordRecord::kLetters> letterTiles_{};
    std::array<std::uint8_t, WordRecord::kLetters> letterCounts_{};  // tiles of each letter
    // count (1 ... letterCounts_[k]) copies of letter k as one small number, 1 ... kTiles: the
    // replies' worth tables are indexed by it.
    std::array<std::uint8_t, WordRecord::kLetters> worthFirst_{};
    std::array<detail::CopiesSeen, WordRecord::kLetters>
        playerSeen_{};  // position_'s, the player's
    [[nodiscard]] std::uint8_t worthIndex(std::size_t letter, int count) const {
        return static_cast<std::uint8_t>(worthFirst_[letter] + count - 1);
    }
    Position position_;
};

template <class Tiles>
Tiles MoveSearch::tilesInWordOrder(const WordRecord& word, TileMask used) const {
    Tiles tiles;
    if constexpr (requires { tiles.reserve(std::size_t{1}); })
        tiles.reserve(word.word().size());  // once: a tall phone's board lists thousands of moves
    TileMask left = used & kAllTiles;
    for (const char c : word.word()) {
        if (c < 'a' || c > 'z') {
            return {};
        }
        const TileMask free = left & letterTiles_[static_cast<std::size_t>(c - 'a')];
        if (free == 0) {
            return {};
        }
        const int tile = std::countr_zero(free);
        tiles.push_back(tile);
        left &= ~tileBit(tile);
    }
    if (left != 0) {
        return {};
    }
    return tiles;
}

}  // namespace vellicor::game
