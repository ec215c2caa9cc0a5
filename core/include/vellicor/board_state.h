// BoardState: everything word finding works on for one board view: the 25 tile records, the
// dictionary, the value-class text, the ranked results and the played words, with the board
// operations, the search and the table operations. Everything runs on the main thread except
// loadWords, which runs on the one loading thread; the dictionary is the only state the two share,
// and it guards itself (see dictionary.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vellicor/game/game_record.h"
#include "vellicor/game/move_search.h"
#include "vellicor/values/color.h"
#include "vellicor/values/position.h"
#include "vellicor/words/dictionary.h"
#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_record.h"

namespace vellicor {

namespace game {
class ReplyWorker;
}

// One tile of the board view: its letter ("char") and its colour ("color"), each may be absent.
struct TileRecord {
    std::optional<std::string> character;
    std::optional<Color> color;

    [[nodiscard]] bool holdsAnyKey() const { return character || color; }
};

// What the board state needs from the screen (or from the command-line tool).
class BoardHost {
  public:
    virtual ~BoardHost() = default;
    // Runs task later on the main thread, without waiting. Called from any thread.
    virtual void queueOnMainThread(std::function<void()> task) = 0;
    // A search has replaced the results: reload the table, dismiss the loading alert.
    virtual void searchFinished() = 0;
    // One line for the log (a word list passed over, say); called from the loading thread. By
    // default the line goes to standard error.
    virtual void logLine(const std::string& line);
    // The opponent's replies searched aside (BoardState::searchRepliesAside) have arrived and
    // reordered the best moves: refresh the rows. Main thread.
    virtual void repliesFound() {}
};

class BoardState {
  public:
    static constexpr int kTiles = 25;

    explicit BoardState(BoardHost& host);
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;
    // The loading thread must have finished (joined) before; a reply search running aside is
    // waited for.
    ~BoardState();

    // Board operations, main thread. A null array changes nothing.
    void setValueClasses(const std::vector<int>* values);  // stores the digits, then start()
    void setColors(const std::vector<Color>* colors);      // at most the first 25 are stored
    // Stores the letters, then the player's corrections over them, then queues start().
    void setCharacters(const std::vector<std::string>* letters);
    // Who holds each tile, or no position when the board's owners are not known.
    void setPosition(const std::optional<Position>& position) { position_ = position; }
    // The tiles (bit i for tile i) that the reader could not read with confidence.
    void setUnsureTiles(std::uint32_t tiles) { unsureTiles_ = tiles; }

    // The player's corrections of the board as read, main thread. correctLetter puts letter
    // ('A'..'Z') on tile (0..24) and searches at once; the correction stays over the letters
    // that later setCharacters calls bring (the same picture read again) until dropCorrections
    // (a new picture). False, and nothing changes, without a board or for a tile or letter out of
    // range.
    bool correctLetter(int tile, char letter);
    void dropCorrections() { corrections_.fill(0); }
    // Unsure as read and not corrected since.
    [[nodiscard]] bool unsure(int tile) const;
    [[nodiscard]] bool corrected(int tile) const;

    // How far the next searches look ahead for moves.
    void setMoveSettings(const game::MoveSettings& settings) { moveSettings_ = settings; }
    // With aside, a search lists the moves ranked without replies and the opponent's replies are
    // searched on a thread of their own, the best moves reordered on the main thread when they
    // arrive (host repliesFound; a newer search or a played row discards them). Without (the
    // default), the search waits for the replies.
    void searchRepliesAside(bool aside);

    // The search, main thread: nothing while no board is present.
    void start();
    // Scores every dictionary record with pool; the records scoring above 0, best first, or no
    // list when none does.
    std::optional<std::vector<const WordRecord*>> findWords(const LetterPool& pool);

    // Reads every word list of folder into the dictionary (Dictionary::load, its log lines to the
    // host), then queues the end-of-load step (recompute loaded, start) on the main thread. Run on
    // the loading thread; searches may run meanwhile and see the words loaded so far. The queued
    // step uses this object: the host runs no task after the BoardState is gone.
    // A list that image (WordImage bytes that outlive this object) was made from is taken from it.
    void loadWords(const std::filesystem::path& folder, std::span<const std::byte> image = {});

    // Table operations, main thread. While the board's owners are known the rows are moves(),
    // best first; otherwise they are results().
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] const WordRecord& rowAt(int row) const;
    // The user played the word in row: its record moves to playedWords, and its text and
    // prefixes leave the list from the next search on. No search runs; a row outside the results
    // changes nothing.
    void playRow(int row);
    // The words the current game refuses (its played words and their prefixes), in place of the
    // ones so far; the rows they refuse leave the results at once, without a search.
    void setRefusedWords(game::RefusedWords refused);

    [[nodiscard]] const std::vector<TileRecord>& tiles() const { return tiles_; }
    [[nodiscard]] const std::optional<std::vector<const WordRecord*>>& results() const {
        return results_;
    }
    [[nodiscard]] const std::vector<const WordRecord*>& playedWords() const { return playedWords_; }
    // The score the latest search gave record; 0 for a record it did not list.
    [[nodiscard]] int scoreOf(const WordRecord& record) const;
    [[nodiscard]] const std::optional<std::string>& valueClasses() const { return valueClasses_; }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] const std::optional<Position>& position() const { return position_; }
    // The results as moves on the position of the latest search, best first; none when that
    // search knew no position.
    [[nodiscard]] const std::vector<game::Move>& moves() const { return moves_; }
    // The letters and position the latest moves were found on.
    [[nodiscard]] const std::optional<game::MoveSearch>& moveSearch() const { return moveSearch_; }
    // Every dictionary record that pool's letters can spell, whatever it would score, in
    // dictionary order. Main thread, like the search.
    [[nodiscard]] std::vector<const WordRecord*> spelledBy(const LetterPool& pool);
    // The dictionary the searches read. Main thread, like the search.
    [[nodiscard]] Dictionary& dictionary() { return dictionary_; }
    // Number of dictionary records so far; safe from any thread.
    [[nodiscard]] std::size_t wordCount() const;
    // Runs f on every dictionary record in loading order while holding the dictionary lock (so f
    // must not call back into the dictionary: wordCount, findWords, start).
    void forEachWord(const std::function<void(WordRecord&)>& f);

  private:
    [[nodiscard]] bool boardPresent() const;
    void removePlayedWords();
    void applyCorrections();
    void findMoves(const LetterPool& pool);

    BoardHost& host_;
    Dictionary dictionary_;  // the records that results_ and playedWords_ point at
    std::optional<std::vector<const WordRecord*>> results_{std::in_place};
    std::unordered_map<const WordRecord*, int> scores_;  // of the latest search
    std::optional<std::string> valueClasses_;
    std::vector<TileRecord> tiles_;
    std::optional<Position> position_;
    std::uint32_t unsureTiles_ = 0;
    std::array<char, kTiles> corrections_{};  // 0: the tile keeps the letter as read
    game::MoveSettings moveSettings_;
    std::optional<game::MoveSearch> moveSearch_;
    std::vector<game::Move> moves_;
    std::unique_ptr<game::ReplyWorker> replyWorker_;  // while replies are searched aside
    std::uint64_t movesGeneration_ = 0;               // changes whenever moves_ does
    // The board's value classes have come, its letters not yet: no moves on the old letters.
    bool lettersPending_ = false;
    std::vector<const WordRecord*> playedWords_;
    game::RefusedWords refused_;
    bool loaded_ = false;
};

}  // namespace vellicor
