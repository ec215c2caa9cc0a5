// What a front end reports for one board: the session's board with its ranked words (or moves)
// and the move read, or why a file gave no board. The command-line tool prints it as text or as
// JSON lines (json_report.h), the web page as JSON. Plain values, made on the session's thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vellicor/session/session.h"
#include "vellicor/values/color.h"

namespace vellicor {

enum class ReportStatus { Scanned, NotAScreenshot, Unreadable, NoBoard };

// "scanned", "not-a-screenshot", "unreadable" or "no-board".
[[nodiscard]] std::string_view statusWord(ReportStatus status);

struct ReportedTile {
    std::string letter;
    Color color;
    int value = 0;                   // value class 0, 1 or 2
    std::optional<TileOwner> owner;  // as read from a picture; none for a typed board
    bool isProtected = false;
    bool confident = true;  // false: the reader could not read this tile with confidence
};

// The move read from the board before of the same game.
struct ReportedInference {
    std::string by;                  // "player" or "opponent"
    std::vector<std::string> words;  // the words that fit, not yet played
};

// One move made between the board before and this one.
struct ReportedTurnMove {
    std::string by;                  // "player" or "opponent"
    std::vector<std::string> words;  // played: its word; inferred: those that fit, likeliest first
    std::string known;               // "played" or "inferred"
};

struct BoardReport {
    std::optional<std::string> file;  // UTF-8; none for a typed board
    ReportStatus status = ReportStatus::Scanned;
    std::string error;                // the sentence naming the file, unless scanned
    OptionalColor background;         // board background as sampled; none for a typed board
    std::vector<ReportedTile> tiles;  // board order
    std::vector<WordAnswer> words;    // best first, cut to the number asked for
    std::size_t wordsFound = 0;       // how many the search listed before the cut
    // Whether the board was compared with an earlier board of its game, and what that gave: no
    // inference when one move cannot explain the change (whyNot says why).
    bool compared = false;
    std::optional<ReportedInference> inferred;
    std::string whyNot;
    std::optional<std::string> alreadyPlayed;  // a played word explains the move already
    // Every move made since the board before, oldest first (inferred holds the last); none when
    // nothing explains the change.
    std::optional<std::vector<ReportedTurnMove>> since;
    std::vector<std::string> contradicted;  // played words that the board contradicts
    std::optional<Side> toMove;             // whose move it is now, when the moves tell
    bool movesAsked = false;
    // Best first, cut like the words; none when the board's owners are not known.
    std::optional<std::vector<MoveAnswer>> moves;
    std::size_t movesFound = 0;
    std::optional<reading::BoardRect> board;  // where the board lies in the picture
    std::optional<std::string> theme;         // the known theme it is drawn in
    bool engineAsked = false;
    std::optional<EngineAnswer> engine;  // none: the owners are not known, or no think ran

    [[nodiscard]] bool scanned() const { return status == ReportStatus::Scanned; }
};

struct ReportOptions {
    std::optional<std::size_t> limit;  // how many words (and moves) to keep; none: all
    bool moves = false;                // report the moves too
    bool engine = false;               // report the engine's answer (Session::engineAnswer())
};

// The words and moves that a report of the session's answer holds (reportOf), read one at a time
// where they lie: in the session, or in its rows copied out. For a front end that writes each row
// as it reads it (json_report.h): a tall phone's thousands of moves then need no list of their
// own. It points at what it reads, which must outlive it and stay unchanged meanwhile.
class ReportRows {
  public:
    ReportRows(const Session& session, const ReportOptions& options);
    ReportRows(const AnswerRows& rows, const ReportOptions& options);

    // As BoardReport's wordsFound and words.size(); word(i) as words[i].
    [[nodiscard]] std::size_t wordsFound() const { return wordsFound_; }
    [[nodiscard]] std::size_t wordCount() const { return words_; }
    [[nodiscard]] WordAnswer word(std::size_t index) const;
    [[nodiscard]] WordRow wordRow(std::size_t index) const;  // word(index) read in place
    // Whether the report has moves: asked for, and the board's owners known.
    [[nodiscard]] bool hasMoves() const { return hasMoves_; }
    // As BoardReport's movesFound and moves->size(); move(i) as (*moves)[i].
    [[nodiscard]] std::size_t movesFound() const { return movesFound_; }
    [[nodiscard]] std::size_t moveCount() const { return moves_; }
    [[nodiscard]] MoveAnswer move(std::size_t index) const;
    [[nodiscard]] MoveRow moveRow(std::size_t index) const;  // move(index) read in place

  private:
    template <typename Rows>
    void count(const Rows& rows, const ReportOptions& options);

    std::variant<const Session*, const AnswerRows*> rows_;
    std::size_t wordsFound_ = 0;
    std::size_t words_ = 0;
    bool hasMoves_ = false;
    std::size_t movesFound_ = 0;
    std::size_t moves_ = 0;
};

// The report of the board the session shows, with its answer as it stands.
[[nodiscard]] BoardReport reportOf(const Session& session, const ReportOptions& options);

// The same report in two steps, for a front end that goes on to the next board at once and turns
// this one's rows into text on another thread: the report without its words and moves, and then
// the rows copied out of the session (Session::rows()) added to it.
[[nodiscard]] BoardReport reportWithoutRows(const Session& session, const ReportOptions& options);
void addRows(BoardReport& report, const AnswerRows& rows, const ReportOptions& options);

// The report of a file that gave no board: its status and the sentence naming it.
[[nodiscard]] BoardReport unscannedReport(std::string file, ReportStatus status, std::string error);

}  // namespace vellicor
