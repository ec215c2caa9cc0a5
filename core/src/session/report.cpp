/*
 * Turns what a session knows into a BoardReport of plain values: its tiles, the moves inferred
 * since the last board, the engine's answer and the ranked words and moves. reportOf does this in
 * two steps, first everything but the rows, then the rows. A caller that holds copied rows takes
 * the same steps through reportWithoutRows and addRows. ReportRows reads either source through one
 * variant of pointers, so both ways fill the report alike.
 */
#include "vellicor/session/report.h"

#include <algorithm>

#include "vellicor/session/answer_rows.h"

namespace vellicor {

namespace {

// A picture's board read by a reader that finds the board tells its owners and where it lies;
// the default reader's reports keep the keys they always had.
bool ownersShown(const Session& session) {
    // A board shown without a picture has no reader (showBoard passes none), so its owners stay
    // out too.
    return session.readWith() && *session.readWith() != reading::ReaderChoice::Default;
}

// Needs a board: it is dereferenced unchecked. Letters come through the session, so a correction
// replaces the letter read, while colour and value stay as read.
std::vector<ReportedTile> reportedTiles(const Session& session) {
    const reading::Board& board = *session.board();
    const bool owners = ownersShown(session);
    std::vector<ReportedTile> tiles;
    tiles.reserve(board.tiles.size());
    for (int i = 0; i < kTiles; ++i) {
        const reading::Tile& tile = board.tiles[static_cast<std::size_t>(i)];
        ReportedTile& out = tiles.emplace_back();
        out.letter = std::string(1, session.letter(i));
        out.color = tile.fill;
        out.value = tile.valueClass();
        if (owners) {
            out.owner = tile.owner;
            out.isProtected = tile.isProtected;
            out.confident = tile.confident;
        }
    }
    return tiles;
}

void reportInference(const Session& session, BoardReport& report) {
    const std::optional<game::Turn>& turn = session.lastTurn();
    report.compared = turn.has_value();
    if (!turn)
        return;
    // Filled before the returns below, so contradictions are told even when the moves are not
    // known.
    for (const game::PlayedWord& word : turn->contradicted)
        report.contradicted.push_back(word.word);
    if (!turn->since) {
        report.whyNot = turn->why;
        // The side is known but no word is, hence the empty list. A played word below leaves it
        // empty too, but sets alreadyPlayed.
        if (turn->wordlessMoveBy)
            report.inferred =
                ReportedInference{std::string(game::sideName(*turn->wordlessMoveBy)), {}};
        return;
    }
    // Made even when no move follows: an empty list says nothing changed, an absent one that the
    // moves are unknown.
    auto& since = report.since.emplace();
    for (const game::TurnMove& move : *turn->since) {
        since.push_back({std::string(game::sideName(move.by)), move.words,
                         std::string(game::knowledgeName(move.known))});
    }
    // Asked of the session, not the turn: a word clicked on this board already hands the move to
    // the other side.
    report.toMove = session.toMove();
    const game::TurnMove* last = turn->lastMove();
    if (!last) {
        report.whyNot = "No tile changed hands since the last board.";
        return;
    }
    // The last move keeps the form it always had: a played word is no longer to be chosen, so
    // its words are empty and the word is said apart.
    const bool played = last->known == game::Knowledge::Played;
    report.inferred = ReportedInference{std::string(game::sideName(last->by)),
                                        played ? std::vector<std::string>{} : last->words};
    // Relies on a Played move carrying its word. With CAT played, inferred has no words and
    // alreadyPlayed is CAT.
    if (played)
        report.alreadyPlayed = last->words.front();
}

// Words are appended while moves are made anew, so a report takes its rows once.
void reportAnswer(const ReportRows& rows, BoardReport& report) {
    report.wordsFound = rows.wordsFound();
    report.words.reserve(rows.wordCount());
    for (std::size_t i = 0; i < rows.wordCount(); ++i)
        report.words.push_back(rows.word(i));
    if (!rows.hasMoves())
        return;
    report.movesFound = rows.movesFound();
    auto& out = report.moves.emplace();
    out.reserve(rows.moveCount());
    for (std::size_t i = 0; i < rows.moveCount(); ++i)
        out.push_back(rows.move(i));
}

}  // namespace

// Only a pointer is kept and the counts are taken here, so the source must outlive this object and
// keep its rows unchanged.
ReportRows::ReportRows(const Session& session, const ReportOptions& options) : rows_(&session) {
    // A session that shows no board has no answer to report.
    if (session.board())
        count(session, options);
}

ReportRows::ReportRows(const AnswerRows& rows, const ReportOptions& options) : rows_(&rows) {
    count(rows, options);
}

// rows: the session, or its rows copied out (AnswerRows), which read the same.
template <typename Rows>
void ReportRows::count(const Rows& rows, const ReportOptions& options) {
    wordsFound_ = rows.wordCount();
    // Of 120 words, a limit of 10 lists 10 and a limit of 500 lists 120; wordsFound_ stays 120
    // either way.
    words_ = std::min(wordsFound_, options.limit.value_or(wordsFound_));
    hasMoves_ = options.moves && rows.knowsOwners();
    if (!hasMoves_)
        return;
    movesFound_ = rows.moveCount();
    moves_ = std::min(movesFound_, options.limit.value_or(movesFound_));
}

// The limit is not applied here: with 10 of 120 listed, index 50 still answers, and 120 throws
// from at().
WordAnswer ReportRows::word(std::size_t index) const {
    return std::visit([index](const auto* rows) { return rows->word(index); }, rows_);
}

WordRow ReportRows::wordRow(std::size_t index) const {
    return std::visit([index](const auto* rows) { return rows->wordRow(index); }, rows_);
}

MoveAnswer ReportRows::move(std::size_t index) const {
    return std::visit([index](const auto* rows) { return rows->move(index); }, rows_);
}

MoveRow ReportRows::moveRow(std::size_t index) const {
    return std::visit([index](const auto* rows) { return rows->moveRow(index); }, rows_);
}

std::string_view statusWord(ReportStatus status) {
    switch (status) {
        case ReportStatus::Scanned:
            return "scanned";
        case ReportStatus::NotAScreenshot:
            return "not-a-screenshot";
        case ReportStatus::Unreadable:
            return "unreadable";
        case ReportStatus::NoBoard:
            break;
    }
    return "no-board";
}

BoardReport reportOf(const Session& session, const ReportOptions& options) {
    BoardReport report = reportWithoutRows(session, options);
    reportAnswer(ReportRows(session, options), report);
    return report;
}

void addRows(BoardReport& report, const AnswerRows& rows, const ReportOptions& options) {
    reportAnswer(ReportRows(rows, options), report);
}

BoardReport reportWithoutRows(const Session& session, const ReportOptions& options) {
    BoardReport report;
    if (!session.board())
        return report;
    const reading::Board& board = *session.board();
    report.background = board.background;
    report.tiles = reportedTiles(session);
    if (ownersShown(session)) {
        report.board = board.rect;
        report.theme = board.theme;
    }
    reportInference(session, report);
    // Set whether or not moves follow, so moves asked for but absent show that the owners are
    // unknown.
    report.movesAsked = options.moves;
    report.engineAsked = options.engine;
    if (options.engine)
        report.engine = session.engineAnswer();
    return report;
}

BoardReport unscannedReport(std::string file, ReportStatus status, std::string error) {
    BoardReport report;
    report.file = std::move(file);
    report.status = status;
    report.error = std::move(error);
    return report;
}

}  // namespace vellicor
