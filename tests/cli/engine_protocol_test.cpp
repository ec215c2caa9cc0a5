// The engine protocol's commands and answers, driven as the tool's loop drives them: a bad
// command gets one error line and the engine stays usable, every go one bestmove, commands wait
// their turn behind a think, and stop or the input's end stop a think without a budget.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine_protocol.h"

namespace vellicor {
namespace {

constexpr const char* kOpen =
    "position BNETSSKPCNSMTPHSNJTVFVPAA rbbrRbbrbrBbggrbggrgrggbb played backstamps";
// The three unclaimed tiles end the game: a proven win for the side to move.
constexpr const char* kEnd = "position CATSOCATSOCATSOCATSOCATSO gggbbbbbbbbbbbbrrrrrrrrrr";

class Protocol : public ::testing::Test {
  protected:
    Protocol()
        : protocol(
              VELLICOR_RESOURCES_DIR,
              [this] {
                  std::lock_guard lock(mutex);
                  ++wakes;
                  woken.notify_all();
              },
              [this](const std::string& line) { lines.push_back(line); }) {}

    // Sends each command, then delivers what the session hands over until all is answered.
    std::vector<std::string> send(const std::vector<std::string>& commands) {
        lines.clear();
        for (const std::string& command : commands)
            protocol.command(command);
        awaitAnswers();
        return lines;
    }
    void awaitAnswers() {
        while (protocol.busy()) {
            {
                std::unique_lock lock(mutex);
                woken.wait(lock, [&] { return wakes > delivered; });
                delivered = wakes;
            }
            protocol.deliver();
        }
    }
    static std::vector<std::string> kinds(const std::vector<std::string>& answers) {
        std::vector<std::string> out;
        for (const std::string& line : answers) {
            const std::string kind = line.substr(0, line.find(' '));
            if (kind != "info")
                out.push_back(kind);
        }
        return out;
    }

    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    int delivered = 0;
    std::vector<std::string> lines;  // owner's thread
    EngineProtocol protocol;
};

using Kinds = std::vector<std::string>;

TEST_F(Protocol, ABadCommandGetsOneErrorLineAndTheEngineStaysAsItWas) {
    ASSERT_EQ(kinds(send({kEnd})), Kinds{});
    const std::vector<std::string> bad{
        "fly",
        "position CATS",
        "position CATSOCATSOCATSOCATSOCATS1 gggbbbbbbbbbbbbrrrrrrrrrr",
        "position CATSOCATSOCATSOCATSOCATSO gggbbbbbbbbbbbbrrrrrrrrrx",
        "position CATSOCATSOCATSOCATSOCATSO gggbbbbbbbbbbbbrrrrrrrrrr side nobody",
        "position CATSOCATSOCATSOCATSOCATSO gggbbbbbbbbbbbbrrrrrrrrrr passes 2",
        "position CATSOCATSOCATSOCATSOCATSO gggbbbbbbbbbbbbrrrrrrrrrr played ca7",
        "go",
        "go nodes 0",
        "go nodes many",
        "go seconds -1",
        "go seconds nan",
        "go threads 2",
        "go infinite nodes 5",
        "isready please",
    };
    for (const std::string& command : bad) {
        const std::vector<std::string> answers = send({command});
        ASSERT_EQ(answers.size(), 1u) << command;
        EXPECT_EQ(answers.front().rfind("error ", 0), 0u) << answers.front();
    }
    // The position before the bad ones still stands: its forced win is found.
    const std::vector<std::string> answers = send({"isready", "go nodes 20000"});
    ASSERT_EQ(kinds(answers), (Kinds{"readyok", "bestmove"}));
    EXPECT_NE(answers.back().find(" verdict win plies 1 "), std::string::npos) << answers.back();
}

TEST_F(Protocol, GoNeedsAPositionWithAnUnclaimedTile) {
    EXPECT_EQ(kinds(send({"go nodes 100"})), Kinds{"error"});
    EXPECT_EQ(kinds(send({"position CATSOCATSOCATSOCATSOCATSO bbbbbbbbbbbbbbbrrrrrrrrrr",
                          "go nodes 100"})),
              Kinds{"error"});
}

TEST_F(Protocol, CommandsSentWhileThinkingWaitForItsBestmove) {
    const std::vector<std::string> answers =
        send({kOpen, "go nodes 30000", kEnd, "isready", "go nodes 20000", "quit", "isready"});
    EXPECT_EQ(kinds(answers), (Kinds{"bestmove", "readyok", "bestmove"}));
    EXPECT_NE(answers.back().find(" verdict win "), std::string::npos) << answers.back();
    EXPECT_TRUE(protocol.finished());
}

TEST_F(Protocol, StopEndsAThinkWithoutBudgetWithOneBestmove) {
    protocol.command(kOpen);
    protocol.command("go infinite");
    EXPECT_TRUE(protocol.thinking());
    const std::vector<std::string> answers = send({"stop"});
    ASSERT_EQ(kinds(answers), Kinds{"bestmove"});
    EXPECT_EQ(answers.back().find("bestmove pass"), std::string::npos) << answers.back();
}

TEST_F(Protocol, TheInputsEndStopsAThinkWithoutBudgetAndEnds) {
    protocol.command(kOpen);
    protocol.command("go infinite");
    EXPECT_FALSE(protocol.finished());
    lines.clear();
    protocol.inputEnded();
    awaitAnswers();
    EXPECT_EQ(kinds(lines), Kinds{"bestmove"});
    EXPECT_TRUE(protocol.finished());
}

TEST_F(Protocol, ALinePassedOverIsAnsweredInTurn) {
    protocol.command(kOpen);
    protocol.command("go nodes 30000");
    lines.clear();
    protocol.fault("a line of more than 1048576 bytes, passed over");
    protocol.command("isready");
    awaitAnswers();
    EXPECT_EQ(kinds(lines), (Kinds{"bestmove", "error", "readyok"}));
    EXPECT_EQ(lines.at(lines.size() - 2), "error a line of more than 1048576 bytes, passed over");
}

// Standard input as it may come: in reads that cut lines anywhere, its last line without a line
// feed, or a line without end.
struct InputCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> handedOn;  // "line TEXT", or "line of N bytes" past 40, or "error"
};

void PrintTo(const InputCase& input, std::ostream* out) {
    *out << input.name;
}

class Input : public ::testing::TestWithParam<InputCase> {};

std::vector<std::string> cut(const std::vector<std::string>& reads) {
    std::vector<std::string> out;
    CommandLines lines(
        [&out](std::string_view line) {
            out.push_back(line.size() > 40 ? "line of " + std::to_string(line.size()) + " bytes"
                                           : "line " + std::string(line));
        },
        [&out](const std::string& error) {
            EXPECT_EQ(error, "a line of more than 1048576 bytes, passed over");
            out.emplace_back("error");
        });
    for (const std::string& read : reads)
        lines.take(read);
    lines.end();
    return out;
}

TEST_P(Input, IsCutIntoItsLines) {
    EXPECT_EQ(cut(GetParam().reads), GetParam().handedOn);
}

// A read of bytes of the longest line (1 MiB), in pieces as reads of 4 KiB give them.
std::vector<std::string> longLine(std::size_t bytes, const std::string& after) {
    std::vector<std::string> reads;
    for (std::size_t done = 0; done < bytes; done += 4096)
        reads.emplace_back(std::min<std::size_t>(4096, bytes - done), 'a');
    reads.push_back(after);
    return reads;
}

constexpr std::size_t kLongest = CommandLines::kLongest;

INSTANTIATE_TEST_SUITE_P(
    Reads, Input,
    ::testing::Values(
        InputCase{
            "LinesCutAcrossReads", {"isre", "ady\nqu", "it\n"}, {"line isready", "line quit"}},
        InputCase{
            "TheLastLineWithoutItsLineFeed", {"isready\nquit"}, {"line isready", "line quit"}},
        InputCase{"ManyLinesInOneRead", {"a\n\nb\n"}, {"line a", "line ", "line b"}},
        InputCase{"TheLongestLineIsALine",
                  longLine(kLongest, "\nisready\n"),
                  {"line of 1048576 bytes", "line isready"}},
        InputCase{"ALongerLineIsPassedOverAndTheNextRead",
                  longLine(kLongest + 1, "\nisready\n"),
                  {"error", "line isready"}},
        InputCase{"ALongerLineInOneReadIsPassedOver",
                  {std::string(kLongest + 1, 'a') + "\nisready"},
                  {"error", "line isready"}},
        InputCase{
            "ALineWithoutEndIsPassedOverAtTheInputsEnd", longLine(3 * kLongest, ""), {"error"}}),
    [](const ::testing::TestParamInfo<InputCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vellicor
