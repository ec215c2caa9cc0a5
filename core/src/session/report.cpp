#include "vellicor/session/report.h"

#include <algorithm>

namespace vellicor {

namespace {

// A picture's board read by a reader that finds the board tells its owners and where it lies;
// the default reader's reports keep the keys they always had.
bool ownersShown(const Session& session) {
    return session.readWith() && *session.readWith() != reading::ReaderChoice::Default;
}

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
    const std::optional<game::Inference>& inference = session.lastMove();
    report.compared = inference.has_value();
    if (!inference)
        return;
    if (!inference->move) {
        report.whyNot = inference->why;
        return;
    }
    report.inferred =
        ReportedInference{std::string(game::sideName(inference->move->by)), inference->words};
    report.alreadyPlayed = inference->alreadyPlayed;
}

void reportAnswer(const Session& session, const ReportOptions& options, BoardReport& report) {
    report.wordsFound = session.wordCount();
    const std::size_t words =
        std::min(report.wordsFound, options.limit.value_or(report.wordsFound));
    report.words.reserve(words);
    for (std::size_t i = 0; i < words; ++i)
        report.words.push_back(session.word(i));
    report.movesAsked = options.moves;
    if (!options.moves || !session.knowsOwners())
        return;
    report.movesFound = session.moveCount();
    const std::size_t moves =
        std::min(report.movesFound, options.limit.value_or(report.movesFound));
    auto& out = report.moves.emplace();
    out.reserve(moves);
    for (std::size_t i = 0; i < moves; ++i)
        out.push_back(session.move(i));
}

}  // namespace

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
    reportAnswer(session, options, report);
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
