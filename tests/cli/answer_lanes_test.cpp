// The answer lanes of a batch: every board prepared on whichever lane is free, every board of one
// game shown by one session in the files' order, and the answers printed in the files' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "answer_lanes.h"

namespace vellicor {
namespace {

// A picture read to a board of the game named by letter (every tile that letter); '-' for a
// picture that shows no board.
ReadPicture pictureOf(char letter) {
    ReadPicture read;
    read.status = PictureFile::Status::Accepted;
    reading::Board& board = read.board.emplace();
    if (letter == '-')
        return read;
    board.status = reading::BoardStatus::Read;
    for (reading::Tile& tile : board.tiles)
        tile.letter = letter;
    return read;
}

// The pictures of a run whose board i is of game games[i] (see pictureOf).
AnswerLanes::Read readGames(std::string games) {
    return [games = std::move(games)](std::size_t index) { return pictureOf(games.at(index)); };
}

// The boards of 26 games in turn: A to Z, then A again.
std::string gamesInTurn(std::size_t boards) {
    std::string games;
    for (std::size_t index = 0; index < boards; ++index)
        games += static_cast<char>('A' + index % 26);
    return games;
}

struct Seen {
    const Session* session;
    std::size_t index;
};

// A lane's work done by hand: each board prepared by the lane's session, the game's letter read
// back from what was prepared.
AnswerLanes::Prepare prepareBoards() {
    return [](Session& session, LaneBoard& board) {
        if (board.read.board->read())
            board.prepared = session.prepare(*std::move(board.read.board), std::nullopt);
    };
}

char gameOf(const LaneBoard& board) {
    return board.prepared ? board.prepared->board().tiles[0].letter : '-';
}

AnswerLanes::Format printIndex() {
    return [](LaneAnswer answer) {
        return AnsweredBoard{answer.report.scanned(), *answer.report.file};
    };
}

// What Print was called with, in the order of the calls (one at a time, on any lane).
struct Printed {
    std::vector<std::size_t> indices;
    std::vector<std::string> texts;

    AnswerLanes::Print print() {
        return [this](std::size_t index, const AnsweredBoard& answer) {
            indices.push_back(index);
            texts.push_back(answer.text);
            return true;
        };
    }
    // The same, counting the answers printed under the test's lock, for tests that watch how far
    // the lanes run ahead of the printing.
    AnswerLanes::Print countingPrint(std::mutex& mutex, std::size_t& printedCount) {
        return [&mutex, &printedCount, inner = print()](std::size_t index,
                                                        const AnsweredBoard& answer) {
            {
                const std::lock_guard lock(mutex);
                ++printedCount;
            }
            return inner(index, answer);
        };
    }
    void expectInOrder(std::size_t boards, const std::string& where) const {
        ASSERT_EQ(indices.size(), boards) << where;
        for (std::size_t index = 0; index < boards; ++index) {
            EXPECT_EQ(indices[index], index) << where;
            EXPECT_EQ(texts[index], std::to_string(index)) << where;
        }
    }
};

TEST(AnswerLanes, AGamesBoardsMeetOneSessionInOrderAndTheAnswersComeInOrder) {
    // Games of many boards beside games of one, and pictures without a board among them.
    const std::string games = "AABAC-DAEEBFAGG-HAIJEAKLMANNOPAQ-RSTTAUVWAXYZA";
    for (const unsigned lanes : {1u, 3u, 8u}) {
        std::mutex mutex;
        std::map<char, std::vector<Seen>> seen;
        const auto makeSession = [] { return std::make_unique<Session>(); };
        const auto answer = [&](Session& session, std::size_t index, LaneBoard board) {
            BoardReport report;
            report.file = std::to_string(index);
            const std::lock_guard lock(mutex);
            seen[gameOf(board)].push_back({&session, index});
            return LaneAnswer{std::move(report), std::nullopt};
        };
        Printed printed;
        {
            AnswerLanes answers(games.size(), lanes, readGames(games), makeSession, prepareBoards(),
                                answer, printIndex(), printed.print());
            answers.startAnswering();
            EXPECT_TRUE(answers.finish());
        }
        printed.expectInOrder(games.size(), std::to_string(lanes) + " lanes");
        for (const auto& [game, boards] : seen) {
            if (game == '-')
                continue;
            for (std::size_t i = 1; i < boards.size(); ++i) {
                EXPECT_EQ(boards[i].session, boards[0].session) << game << " on " << lanes;
                EXPECT_LT(boards[i - 1].index, boards[i].index) << game << " on " << lanes;
            }
        }
        EXPECT_EQ(seen['A'].size(), 12u);
        EXPECT_EQ(seen['-'].size(), 3u);
    }
}

TEST(AnswerLanes, TheBoardsOfOneGameArePreparedSideBySide) {
    // The first board's preparation waits until another lane prepares a later board of the same
    // game: were a game's boards prepared by its lane alone, the run would never end.
    constexpr std::size_t kBoards = 4;
    std::mutex mutex;
    std::condition_variable started;
    std::size_t preparing = 0;
    std::vector<const Session*> shownBy;
    const auto makeSession = [] { return std::make_unique<Session>(); };
    const auto prepare = [&, prepared = prepareBoards()](Session& session, LaneBoard& board) {
        const bool first = board.read.board->reason == "0";
        {
            std::unique_lock lock(mutex);
            ++preparing;
            started.notify_all();
            if (first)
                started.wait(lock, [&] { return preparing > 1; });
        }
        prepared(session, board);
    };
    const auto answer = [&](Session& session, std::size_t index, LaneBoard board) {
        EXPECT_EQ(gameOf(board), 'A');
        const std::lock_guard lock(mutex);
        shownBy.push_back(&session);
        BoardReport report;
        report.file = std::to_string(index);
        return LaneAnswer{std::move(report), std::nullopt};
    };
    const auto read = [](std::size_t index) {
        ReadPicture picture = pictureOf('A');  // one game: the same letters on every board
        picture.board->reason = std::to_string(index);
        return picture;
    };
    Printed printed;
    {
        AnswerLanes answers(kBoards, 2, read, makeSession, prepare, answer, printIndex(),
                            printed.print());
        answers.startAnswering();
        EXPECT_TRUE(answers.finish());
    }
    printed.expectInOrder(kBoards, "one game");
    const std::lock_guard lock(mutex);
    ASSERT_EQ(shownBy.size(), kBoards);
    for (const Session* session : shownBy)
        EXPECT_EQ(session, shownBy.front());
}

TEST(AnswerLanes, AReportIsTurnedIntoTextOnlyAmongTheNextToPrint) {
    // The first board is answered only once ten boards after it are: were their reports turned
    // into text as soon as they are made, ten texts would wait for the first (a megabyte each in
    // a batch with the moves). Two a lane ahead of the next to print are turned into text.
    constexpr std::size_t kBoards = 30;
    constexpr std::size_t kAnsweredFirst = 10;
    for (const unsigned lanes : {2u, 3u}) {
        std::mutex mutex;
        std::condition_variable answered;
        std::size_t answeredCount = 0;
        std::size_t printedCount = 0;
        std::vector<std::string> early;
        const auto answer = [&](Session&, std::size_t index, LaneBoard) {
            std::unique_lock lock(mutex);
            if (index == 0)
                answered.wait(lock, [&] { return answeredCount >= kAnsweredFirst; });
            else
                ++answeredCount;
            answered.notify_all();
            BoardReport report;
            report.file = std::to_string(index);
            return LaneAnswer{std::move(report), std::nullopt};
        };
        const auto format = [&, inner = printIndex()](LaneAnswer made) {
            {
                const std::lock_guard lock(mutex);
                const std::size_t index = std::stoul(*made.report.file);
                if (index >= printedCount + 2 * lanes)
                    early.push_back(*made.report.file + " with " + std::to_string(printedCount) +
                                    " printed");
            }
            return inner(std::move(made));
        };
        Printed printed;
        const auto print = printed.countingPrint(mutex, printedCount);
        {
            AnswerLanes answers(
                kBoards, lanes, readGames(gamesInTurn(kBoards)),
                [] { return std::make_unique<Session>(); }, prepareBoards(), answer, format, print);
            answers.startAnswering();
            EXPECT_TRUE(answers.finish());
        }
        printed.expectInOrder(kBoards, std::to_string(lanes) + " lanes");
        EXPECT_TRUE(early.empty()) << early.front() << " on " << lanes << " lanes";
    }
}

TEST(AnswerLanes, PrintingEndsAtTheFirstAnswerThatCannotBePrinted) {
    // As when the output fails: the boards after it are neither printed nor waited for, whether
    // it fails on the first board, in the middle or on the last.
    constexpr std::size_t kBoards = 24;
    for (const std::size_t failing : {std::size_t{0}, std::size_t{9}, kBoards - 1}) {
        for (const unsigned lanes : {1u, 4u}) {
            std::vector<std::size_t> tried;
            const auto answer = [](Session&, std::size_t index, LaneBoard) {
                BoardReport report;
                report.file = std::to_string(index);
                return LaneAnswer{std::move(report), std::nullopt};
            };
            const auto print = [&](std::size_t index, const AnsweredBoard&) {
                tried.push_back(index);
                return index != failing;
            };
            AnswerLanes answers(
                kBoards, lanes, readGames(gamesInTurn(kBoards)),
                [] { return std::make_unique<Session>(); }, prepareBoards(), answer, printIndex(),
                print);
            answers.startAnswering();
            EXPECT_FALSE(answers.finish()) << failing << " on " << lanes;
            ASSERT_EQ(tried.size(), failing + 1) << failing << " on " << lanes;
            for (std::size_t index = 0; index <= failing; ++index)
                EXPECT_EQ(tried[index], index);
        }
    }
}

TEST(AnswerLanes, ASlowPictureHoldsUpOnlyItsOwnBoardAndItsGamesLaterBoards) {
    // The first picture is read only once ten later boards are prepared: were the pictures handed
    // to the lanes in the files' order, the run would never end. Board 5 is of the first board's
    // game, so it is shown only after the first, by the same session, though it is prepared long
    // before the first is read.
    constexpr std::size_t kBoards = 20;
    constexpr std::size_t kPreparedFirst = 10;
    const std::string games = "AXYZWABCDEFGHIJKLMNO";
    for (const unsigned lanes : {2u, 4u}) {
        std::mutex mutex;
        std::condition_variable prepared;
        std::size_t preparedCount = 0;
        std::map<std::size_t, const Session*> shownBy;
        std::vector<std::size_t> shown;
        const auto read = [&, inner = readGames(games)](std::size_t index) {
            if (index == 0) {
                std::unique_lock lock(mutex);
                prepared.wait(lock, [&] { return preparedCount >= kPreparedFirst; });
            }
            return inner(index);
        };
        const auto prepare = [&, inner = prepareBoards()](Session& session, LaneBoard& board) {
            inner(session, board);
            const std::lock_guard lock(mutex);
            ++preparedCount;
            prepared.notify_all();
        };
        const auto answer = [&](Session& session, std::size_t index, LaneBoard board) {
            EXPECT_EQ(gameOf(board), games[index]);
            const std::lock_guard lock(mutex);
            shownBy[index] = &session;
            shown.push_back(index);
            BoardReport report;
            report.file = std::to_string(index);
            return LaneAnswer{std::move(report), std::nullopt};
        };
        Printed printed;
        {
            AnswerLanes answers(
                kBoards, lanes, read, [] { return std::make_unique<Session>(); }, prepare, answer,
                printIndex(), printed.print());
            answers.startAnswering();
            EXPECT_TRUE(answers.finish());
        }
        const std::string where = std::to_string(lanes) + " lanes";
        printed.expectInOrder(kBoards, where);
        const auto first = std::find(shown.begin(), shown.end(), 0u);
        const auto later = std::find(shown.begin(), shown.end(), 5u);
        ASSERT_NE(later, shown.end()) << where;
        EXPECT_LT(first, later) << "the first board's game shown out of order on " << where;
        EXPECT_EQ(shownBy[5], shownBy[0]) << where;
    }
}

TEST(AnswerLanes, PicturesAreReadBeforeAnsweringStartsAndNoFurtherAheadThanTheWindow) {
    // Until startAnswering no session is made (the dictionary they share may still be loading),
    // but the pictures are read: as many as the window holds, and none beyond it, then or later.
    constexpr std::size_t kBoards = 60;
    for (const unsigned lanes : {1u, 3u}) {
        const std::size_t window = AnswerLanes::kAheadPerLane * lanes;
        std::mutex mutex;
        std::condition_variable readMore;
        std::vector<std::size_t> reads;
        std::size_t printedCount = 0;
        std::size_t sessions = 0;
        std::vector<std::string> beyond;
        const auto read = [&, inner = readGames(gamesInTurn(kBoards))](std::size_t index) {
            {
                const std::lock_guard lock(mutex);
                reads.push_back(index);
                if (index >= printedCount + window)
                    beyond.push_back(std::to_string(index) + " with " +
                                     std::to_string(printedCount) + " printed");
            }
            readMore.notify_all();
            return inner(index);
        };
        const auto makeSession = [&] {
            const std::lock_guard lock(mutex);
            ++sessions;
            return std::make_unique<Session>();
        };
        const auto answer = [](Session&, std::size_t index, LaneBoard) {
            BoardReport report;
            report.file = std::to_string(index);
            return LaneAnswer{std::move(report), std::nullopt};
        };
        Printed printed;
        const auto print = printed.countingPrint(mutex, printedCount);
        const std::string where = std::to_string(lanes) + " lanes";
        {
            AnswerLanes answers(kBoards, lanes, read, makeSession, prepareBoards(), answer,
                                printIndex(), print);
            {
                std::unique_lock lock(mutex);
                readMore.wait(lock, [&] { return reads.size() >= window; });
                EXPECT_EQ(sessions, 0u) << where;
            }
            answers.startAnswering();
            EXPECT_TRUE(answers.finish());
        }
        printed.expectInOrder(kBoards, where);
        EXPECT_TRUE(beyond.empty()) << beyond.front() << " on " << where;
        std::sort(reads.begin(), reads.end());
        ASSERT_EQ(reads.size(), kBoards) << where;
        for (std::size_t index = 0; index < kBoards; ++index)
            EXPECT_EQ(reads[index], index) << "each picture read once, on " << where;
        EXPECT_LE(sessions, lanes) << where;
    }
}

}  // namespace
}  // namespace vellicor
