/*
 * Feeds boards, one after another, through a single board state and turns each into a report that
 * stands on its own. A board from a picture or from typing goes through a recorder into the state;
 * the game memory is then consulted, the queued searches run, and the results are copied out. That
 * order must hold, because each step uses what the one before it left in the state. The dictionary
 * loads on a second thread, and both ways in wait for it before they touch the state.
 */
#include "scan_session.h"

#include <algorithm>

#include "board_recorder.h"
#include "vellicor/game/spellable_words.h"
#include "vellicor/reading/default_reader.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor {

ScanSession::ScanSession(std::optional<std::size_t> wordLimit, bool moves, game::GameStorage* store,
                         std::vector<std::string> played)
    : wordLimit_(wordLimit), moves_(moves), memory_(store, std::move(played)) {}

// The thread owns its copy of the path but uses this object, so the session must stay where it is
// until the load is joined.
void ScanSession::loadDictionary(const QString& folder) {
    // The load and the first picture's decoding are the two long parts of a run, and neither
    // needs the other: they run side by side. Only the loader touches the board state meanwhile.
    loader_ = std::jthread([this, path = std::filesystem::path(folder.toStdString())] {
        state_.loadWords(path, bundledWordImage());
    });
}

void ScanSession::awaitDictionary() {
    // False once the first board has joined the loader, and also when no load was started, so
    // later boards pass straight through.
    if (loader_.joinable()) {
        // The join comes first: the end-of-load step is certain to be in the queue only when the
        // loader has finished.
        loader_.join();
        queue_.runQueued();  // the end-of-load step, queued like any other task
    }
}

std::string BoardReport::statusWord() const {
    // Tested first because a picture without a board was still accepted as a screenshot, and
    // status alone would call it scanned.
    if (noBoard)
        return std::string(reading::statusWord(reading::BoardStatus::NoBoard));
    // The qualifier is needed: inside the member function, its own name hides the free function.
    return std::string(vellicor::statusWord(status));
}

BoardReport ScanSession::scanFile(const std::string& path, const DeviceOptions& device) {
    BoardReport report;
    report.file = path;
    const DeviceProfile& profile = device.profile;
    const ScreenshotFile screenshot =
        readScreenshot(std::filesystem::path(path), profile, device.sizePolicy());
    // Waits only now, after the decoding, so that the two overlap.
    awaitDictionary();
    report.status = screenshot.status;
    if (!report.scanned()) {
        report.error = screenshot.error.toStdString();
        return report;
    }
    BoardRecorder recorder(state_);
    const ImageView view = viewOf(screenshot.image);
    const reading::Board board = reading::readBoard(view, profile, device.reader);
    // The default reader, chosen or fallen back on, reads the pixels again straight into the
    // recorder. Any other reader's board is handed over as already read.
    if (device.reader == reading::ReaderChoice::Default || board.fromDefaultReader) {
        // Exactly the scan of old, whatever the frame.
        scanBoardInto(&view, profile, recorder);
    } else if (board.read()) {
        reading::handOver(board, view, recorder);
    } else {
        // Returns before readGame, so a picture without a board does not reach the game memory.
        report.noBoard = true;
        report.error = report.file.value() + ": " + board.reason;
        return report;
    }
    readGame(recorder, report);
    queue_.runQueued();
    report.background = recorder.background();
    report.tiles = recorder.tiles();
    // The recorder's tiles lack what the other reader found out about owners, protection and
    // confidence. It is copied tile by tile, up to the shorter of the two lists.
    if (board.read() && device.reader != reading::ReaderChoice::Default) {
        for (std::size_t i = 0; i < report.tiles.size() && i < board.tiles.size(); ++i) {
            report.tiles[i].owner = board.tiles[i].owner;
            report.tiles[i].isProtected = board.tiles[i].isProtected;
            report.tiles[i].confident = board.tiles[i].confident;
        }
        report.board = board.rect;
        report.theme = board.theme;
    }
    collectWords(report);
    return report;
}

// report.file stays unset, which marks the board as typed.
BoardReport ScanSession::showTypedBoard(const TypedBoard& board) {
    awaitDictionary();
    BoardReport report;
    BoardRecorder recorder(state_);
    // The order in which a scan hands a board over; there is no background to give.
    recorder.setValueClasses(&board.values);
    recorder.setColors(&board.colors);
    recorder.setPosition(board.position);
    recorder.setCharacters(&board.letters);
    readGame(recorder, report);
    queue_.runQueued();
    report.tiles = recorder.tiles();
    collectWords(report);
    return report;
}

void ScanSession::readGame(const BoardRecorder& recorder, BoardReport& report) {
    const std::optional<std::string> name = game::gameName(recorder.letters());
    // The callback dereferences name, so it may run only for a board that has one, and only during
    // this call, since it captures by reference.
    const GameMemory::Observation seen = memory_.observe(
        name, state_.position(), [&] { return game::spellableWords(state_, *name); });
    if (const game::Inference* move = seen.move ? &*seen.move : nullptr) {
        // Tells a board compared with an earlier one, but left unexplained, from one that had
        // nothing to be compared with.
        report.compared = true;
        if (move->move) {
            report.inferred =
                ReportedInference{std::string(game::sideName(move->move->by)), move->words};
            report.alreadyPlayed = move->alreadyPlayed;
        } else {
            report.whyNot = move->why;
        }
    }
    const game::GameRecord* record = memory_.current();
    // Set for every board, with an empty set when there is no record, so that one game's refused
    // words do not carry over to the next.
    state_.setRefusedWords(record ? record->refused() : game::RefusedWords());
}

void ScanSession::collectMoves(BoardReport& report) const {
    // Set before the early return, so a report can tell moves that could not be worked out from
    // moves nobody asked for.
    report.movesAsked = true;
    const auto& search = state_.moveSearch();
    if (!search)
        return;
    const std::vector<game::Move>& moves = state_.moves();
    report.movesFound = moves.size();
    // With a limit of 40, 1000 moves are cut to 40 and 12 stay 12; without a limit all are kept.
    // movesFound holds the count before the cut.
    const std::size_t kept = std::min(moves.size(), wordLimit_.value_or(moves.size()));
    const auto reported = [&](const game::Play& play) {
        return ReportedPlay{play.word->word(), search->tilesInWordOrder(*play.word, play.used),
                            game::tileCount(play.after.player),
                            game::tileCount(play.after.opponent)};
    };
    // From here on the list exists, even if empty; without a search it stays unset.
    auto& out = report.moves.emplace();
    out.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const game::Move& move = moves[i];
        ReportedMove entry;
        entry.play = reported(move.play);
        entry.playerProtected = game::tileCount(move.play.after.protectedOf(game::Side::Player));
        entry.opponentProtected =
            game::tileCount(move.play.after.protectedOf(game::Side::Opponent));
        entry.wins = move.wins();
        entry.opponentCanWin = move.opponentCanWin();
        if (move.reply)
            entry.reply = reported(*move.reply);
        out.push_back(std::move(entry));
    }
}

void ScanSession::collectWords(BoardReport& report) const {
    // Done before the words, whose early return would otherwise skip the moves.
    if (moves_)
        collectMoves(report);
    // The scores live in the dictionary's records and the next board overwrites them: copy now.
    const auto& results = state_.results();
    if (!results)
        return;
    report.wordsFound = results->size();
    const std::size_t kept = std::min(report.wordsFound, wordLimit_.value_or(report.wordsFound));
    report.words.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const WordRecord& record = *(*results)[i];
        report.words.push_back({record.word(), record.score()});
    }
}

}  // namespace vellicor
