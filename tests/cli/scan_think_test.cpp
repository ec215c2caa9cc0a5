// vellicor-scan --think: the engine's move and verdict beside the keys and lines the tool prints
// without it, which stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "tool_run.h"

namespace vellicor::test {
namespace {

// A word over the three unclaimed tiles ends the game with the player ahead.
constexpr const char* kLetters = "CATSOCATSOCATSOCATSOCATSO";
constexpr const char* kEndOwners = "gggbbbbbbbbbbbbrrrrrrrrrr";
constexpr const char* kOpenOwners = "gggbggggrgggbgggggggrgggg";

class ScanThink : public ::testing::Test {
  protected:
    ScanThink() {
        std::ofstream list(folder.filePath("list.txt").toStdString());
        list << "cat\ncats\nact\nscat\ntacos\ncoat\ncoats\nascot\nstoa\n";
    }

    ToolRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--words", folder.path().toStdString()});
        return runTool(arguments);
    }

    static QJsonObject object(const ToolRun& run) {
        const std::string line = run.out.substr(0, run.out.find('\n'));
        return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    }

    QTemporaryDir folder;
};

TEST_F(ScanThink, JsonCarriesAProvenWinBesideTheKeysWithoutIt) {
    const std::vector<std::string> board{"--json", "--moves",  "--board",
                                         kLetters, "--owners", kEndOwners};
    std::vector<std::string> thinking = board;
    thinking.insert(thinking.end(), {"--think", "2"});
    const ToolRun plain = run(board);
    const ToolRun thought = run(thinking);
    ASSERT_EQ(thought.status, 0) << thought.err;
    QJsonObject line = object(thought);
    ASSERT_TRUE(line["engine"].isObject()) << thought.out;
    const QJsonObject engine = line["engine"].toObject();
    EXPECT_EQ(engine["verdict"].toString(), "win");
    EXPECT_EQ(engine["plies"].toInt(), 1);
    EXPECT_GE(engine["evaluation"].toDouble(), 100);
    EXPECT_GE(engine["depth"].toInt(), 1);
    EXPECT_GT(engine["nodes"].toDouble(), 0);
    EXPECT_TRUE(engine["seconds"].isDouble());

    // The move as a move of "moves" is written: its tiles spell its word, the counts after it.
    const QJsonObject move = engine["move"].toObject();
    std::string spelled;
    for (const QJsonValue tile : move["tiles"].toArray())
        spelled += static_cast<char>(kLetters[tile.toInt()] - 'A' + 'a');
    EXPECT_EQ(spelled, move["word"].toString().toStdString());
    EXPECT_EQ(move["player"].toInt() + move["opponent"].toInt(), 25);
    EXPECT_GT(move["player"].toInt(), move["opponent"].toInt());
    ASSERT_FALSE(engine["line"].toArray().isEmpty());
    EXPECT_EQ(engine["line"].toArray().first().toObject(), move);

    // Everything else is what the tool says without --think.
    line.remove("engine");
    EXPECT_EQ(line, object(plain));
}

TEST_F(ScanThink, TextSaysTheMoveAndTheVerdictInPlainWords) {
    const ToolRun end = run({"--board", kLetters, "--owners", kEndOwners, "--think", "2"});
    ASSERT_EQ(end.status, 0) << end.err;
    EXPECT_NE(end.out.find("engine's move for you: "), std::string::npos) << end.out;
    EXPECT_NE(end.out.find(", wins with this move\n"), std::string::npos) << end.out;

    // Nothing proven on the open board: an evaluation in words, "ahead by ... with best play" or,
    // where the search sees the game out (nine words make a short game), "heading for a win by".
    const ToolRun open = run({"--board", kLetters, "--owners", kOpenOwners, "--think", "0.2"});
    ASSERT_EQ(open.status, 0) << open.err;
    EXPECT_TRUE(open.out.find("with best play\n") != std::string::npos ||
                open.out.find(", heading for a ") != std::string::npos)
        << open.out;
    EXPECT_EQ(open.out.find("whatever"), std::string::npos) << open.out;
    EXPECT_NE(open.out.find(" nodes in "), std::string::npos) << open.out;

    const ToolRun over =
        run({"--board", kLetters, "--owners", "bbbbbbbbbbbbbbbrrrrrrrrrr", "--think", "1"});
    ASSERT_EQ(over.status, 0) << over.err;
    EXPECT_NE(over.out.find("engine: no move to play, no tile is unclaimed\n"), std::string::npos)
        << over.out;
}

TEST_F(ScanThink, WithoutOwnersThereIsNothingToThinkAboutAndItIsSaid) {
    const std::vector<std::string> board{
        "--board", kLetters, "--values", "2220000000000001111111111", "--think", "1"};
    const ToolRun text = run(board);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("engine: owners not known"), std::string::npos) << text.out;
    std::vector<std::string> json = board;
    json.push_back("--json");
    const ToolRun lines = run(json);
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_TRUE(object(lines).contains("engine"));
    EXPECT_TRUE(object(lines)["engine"].isNull()) << lines.out;
}

TEST_F(ScanThink, ABudgetThatIsNotPositiveSecondsIsWrongUsage) {
    for (const char* seconds : {"0", "-1", "soon", "inf"}) {
        const ToolRun bad = run({"--board", kLetters, "--owners", kEndOwners, "--think", seconds});
        EXPECT_EQ(bad.status, 2) << seconds;
        EXPECT_NE(bad.err.find("--think"), std::string::npos) << bad.err;
        EXPECT_TRUE(bad.out.empty());
    }
}

}  // namespace
}  // namespace vellicor::test
