// The arena as a script runs it: records that cannot be kept make a failed run that says so (the
// table still printed when the games were played), a records folder that cannot be made is said
// before any game, more jobs than games play as many as there are games, an option's number is
// its whole text, and a player's number that no setting can hold is no player.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside_engine.h"

namespace vellicor::arena {
namespace {

struct ArenaRun {
    int status = -1;  // -1: it did not exit (a crash)
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The arena run by the shell with arguments (each quoted by the caller where it must be).
ArenaRun runArena(const std::string& arguments, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "out.txt";
    const std::filesystem::path err = scratch / "err.txt";
    const std::string command = std::string(VELLICOR_ARENA_BINARY) + " --words " +
                                VELLICOR_RESOURCES_DIR + " " + arguments + " >" + out.string() +
                                " 2>" + err.string();
    const int status = std::system(command.c_str());
    ArenaRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

class ArenaCommand : public ::testing::Test {
  protected:
    ArenaCommand()
        : scratch(std::filesystem::temp_directory_path() /
                  ("vellicor-arena-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(scratch);
    }
    ~ArenaCommand() override { std::filesystem::remove_all(scratch); }

    const std::filesystem::path scratch;
};

constexpr const char* kQuickMatch = "--first ranking --second ranking --boards 1 ";
constexpr const char* kTable = "| ranking vs ranking | 2 |";

TEST_F(ArenaCommand, ARecordThatCannotBeWrittenFailsTheRunAndSaysWhich) {
    const std::filesystem::path records = scratch / "records";
    std::filesystem::create_directories(records / "game-002.txt");  // a folder in its place
    const ArenaRun run =
        runArena(kQuickMatch + std::string("--records ") + records.string(), scratch);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "vellicor-arena: the record " + (records / "game-002.txt").string() +
                           " cannot be written\n");
    EXPECT_NE(run.out.find(kTable), std::string::npos) << run.out;
    EXPECT_NE(slurp(records / "game-001.txt").find("ranking"), std::string::npos);
}

TEST_F(ArenaCommand, ARecordsFolderThatCannotBeMadeIsSaidBeforeAnyGame) {
    std::ofstream(scratch / "file") << "not a folder\n";
    const std::filesystem::path records = scratch / "file" / "records";
    const ArenaRun run =
        runArena(kQuickMatch + std::string("--records ") + records.string(), scratch);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "vellicor-arena: the records folder " + records.string() +
                           " cannot be made: Not a directory\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(ArenaCommand, MoreJobsThanGamesPlayEveryGame) {
    const ArenaRun run = runArena(kQuickMatch + std::string("--jobs 1000000"), scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(kTable), std::string::npos) << run.out;
}

// A number the whole option is not (or one out of its range) is wrong usage, not the number it
// begins with: "--boards 1e3" played one board.
TEST_F(ArenaCommand, AnOptionsNumberIsItsWholeText) {
    for (const char* option : {"--boards 1e3", "--boards 5x", "--seed -5", "--jobs 2.5",
                               "--prove inf", "--prove-after 1.5 --prove 1"}) {
        const ArenaRun run = runArena(kQuickMatch + std::string(option), scratch);
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.err.rfind("Usage: vellicor-arena", 0), 0U) << option << ": " << run.err;
    }
}

struct DescriptionCase {
    const char* description;
    bool known;
};

TEST(EngineDescription, TakesOnlyNumbersItsSettingsCanHold) {
    const std::vector<DescriptionCase> cases = {
        {"engine:nodes=1000,threads=256", true},
        {"engine:nodes=1000,threads=257", false},  // more than a search's threads can be
        {"engine:nodes=1e18", true},
        {"engine:nodes=inf", false},
        {"engine:nodes=1e300", false},
        {"engine:0.5s,tiles=-4000,protected=4000,tempo=4000,nearly=-4000", true},
        {"engine:0.5s,protected=4001", false},  // could weigh a position as a won end
        {"engine:0.5s,tiles=nan", false},
        {"engine:0.5s,tempo=1e300", false},
        {"engine:infs", false},
        {"engine:nans", false},
        {"engine:0.5s,breadth=1e10", false},
        {"mcts:nodes=100,exploration=1e300", false},
        {"mcts:nodes=100,scale=inf", false},
    };
    for (const DescriptionCase& c : cases) {
        EXPECT_EQ(makeArenaPlayer(c.description) != nullptr, c.known) << c.description;
    }
}

}  // namespace
}  // namespace vellicor::arena
