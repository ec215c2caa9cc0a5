// The answer lanes of a batch: every board of one game answered by one session in the files'
// order, whichever lane is free, and the answers taken in the files' order.
#include <gtest/gtest.h>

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

struct Seen {
    const Session* session;
    std::size_t index;
};

TEST(AnswerLanes, AGamesBoardsMeetOneSessionInOrderAndTheAnswersComeInOrder) {
    // Games of many boards beside games of one, and pictures without a board among them.
    const std::string games = "AABAC-DAEEBFAGG-HAIJEAKLMANNOPAQ-RSTTAUVWAXYZA";
    for (const unsigned lanes : {1u, 3u, 8u}) {
        std::mutex mutex;
        std::map<char, std::vector<Seen>> seen;
        const auto makeSession = [] { return std::make_unique<Session>(); };
        const auto answer = [&](Session& session, std::size_t index, ReadPicture read) {
            BoardReport report;
            report.file = std::to_string(index);
            const char game = read.board->read() ? read.board->tiles[0].letter : '-';
            const std::lock_guard lock(mutex);
            seen[game].push_back({&session, index});
            return report;
        };
        const auto format = [](const BoardReport& report) {
            return AnsweredBoard{report.scanned(), *report.file};
        };
        AnswerLanes answers(games.size(), lanes, makeSession, answer, format);
        std::size_t posted = 0;
        for (std::size_t index = 0; index < games.size(); ++index) {
            for (; posted < games.size() && posted < index + 6; ++posted)
                answers.post(posted, pictureOf(games[posted]));
            EXPECT_EQ(answers.take(index).text, std::to_string(index)) << lanes << " lanes";
        }
        for (const auto& [game, boards] : seen) {
            if (game == '-')
                continue;
            for (std::size_t i = 1; i < boards.size(); ++i) {
                EXPECT_EQ(boards[i].session, boards[0].session) << game << " on " << lanes;
                EXPECT_LT(boards[i - 1].index, boards[i].index) << game << " on " << lanes;
            }
        }
        EXPECT_EQ(seen['A'].size(), 12u);
    }
}

}  // namespace
}  // namespace vellicor
