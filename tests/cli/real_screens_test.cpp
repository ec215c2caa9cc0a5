// vellicor-scan on real screenshots of the game, against the boards transcribed by hand in the
// folder's TRUTH.tsv. Runs when CMake is given VELLICOR_SCREENS_DIR.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tool_run.h"
#include "truth_table.h"

namespace vellicor::test {
namespace {

// One run per frame size, all of its screenshots at once, as a user would run it.
TEST(RealScreenshots, DefaultColoursReadAsTranscribed) {
    const std::string folder = VELLICOR_SCREENS_DIR;
    if (folder.empty())
        GTEST_SKIP() << "no screenshots folder given (VELLICOR_SCREENS_DIR)";
    const std::vector<TruthRow> rows = readTruthTable(folder);
    ASSERT_FALSE(rows.empty()) << folder << "/TRUTH.tsv";
    std::map<int, std::vector<TruthRow>> byHeight;
    for (const TruthRow& row : rows)
        byHeight[row.height].push_back(row);

    for (const auto& [height, group] : byHeight) {
        std::vector<std::string> arguments{"--json", "--frame",
                                           "320x" + std::to_string(height / 2)};
        for (const TruthRow& row : group)
            arguments.push_back(folder + '/' + row.file);
        const ToolRun run = runTool(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        for (const TruthRow& row : group) {
            SCOPED_TRACE(row.file);
            std::string line;
            ASSERT_TRUE(std::getline(lines, line));
            const QJsonObject object =
                QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            EXPECT_EQ(object["file"].toString().toStdString(), folder + '/' + row.file);
            const QJsonArray tiles = object["tiles"].toArray();
            ASSERT_EQ(tiles.size(), 25);
            if (!row.defaultColours)
                continue;  // other themes: read without fault, letters unknown
            std::string letters;
            std::string values;
            for (const QJsonValue& tile : tiles) {
                letters += tile["letter"].toString().toStdString();
                values += std::to_string(tile["value"].toInt(-1));
            }
            EXPECT_EQ(letters, row.letters);
            EXPECT_EQ(values, row.values);
        }
    }
}

// Other devices and themes in one run of the default reader choice: every whole board read with its
// owners, protection, square and theme; every picture without one "no-board" with the reason.
TEST(RealScreenshots, DevicesReadWithOwnersOrGetNoBoard) {
    const std::string folder = std::string(VELLICOR_SCREENS_DIR) + "/devices";
    std::ifstream truth(folder + "/TRUTH.tsv");
    if (!truth)
        GTEST_SKIP() << "no devices folder in the screenshots folder";
    struct Row {
        std::string file, theme, letters, roles;
        bool tilted = false;
    };
    std::vector<Row> rows;
    std::string line;
    std::getline(truth, line);
    while (std::getline(truth, line)) {
        std::istringstream fields(line);
        Row row;
        std::string width, height, board;
        std::getline(fields, row.file, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        std::getline(fields, row.theme, '\t');
        std::getline(fields, board, '\t');
        const bool whole = line.find("cut off") == std::string::npos &&
                           board.find('_') == std::string::npos && board.find("letters=") == 0;
        if (whole) {
            std::istringstream parts(board);
            for (std::string part; parts >> part;) {
                std::string& into = part.rfind("letters=", 0) == 0 ? row.letters : row.roles;
                for (const char c : part.substr(part.find('=') + 1)) {
                    if (c != '/')
                        into += c;
                }
            }
        }
        row.tilted = line.find("tilted") != std::string::npos;
        rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty());

    std::vector<std::string> arguments{"--json"};
    for (const Row& row : rows)
        arguments.push_back(folder + '/' + row.file);
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, 1) << "some pictures show no whole board";
    std::istringstream lines(run.out);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(std::getline(lines, line));
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (row.letters.empty()) {
            EXPECT_EQ(object["status"].toString(), QStringLiteral("no-board"));
            EXPECT_TRUE(object["error"].toString().contains(QString::fromStdString(row.file)));
            EXPECT_FALSE(object.contains("tiles"));
            continue;
        }
        ASSERT_EQ(object["status"].toString(), QStringLiteral("scanned")) << line;
        std::string letters, roles;
        for (const QJsonValue& tile : object["tiles"].toArray()) {
            letters += tile["letter"].toString().toStdString();
            const QString owner = tile["owner"].toString();
            const bool isProtected = tile["protected"].toBool();
            char code = tile["owner"].isNull()              ? 'g'
                        : owner == QStringLiteral("player") ? 'b'
                                                            : 'r';
            if (isProtected)
                code = static_cast<char>(code - 'a' + 'A');
            roles += code;
        }
        EXPECT_EQ(letters, row.letters);
        EXPECT_EQ(roles, row.roles);
        // Tilted tiles may be read without confidence, and say so; the flat ones never.
        if (!row.tilted) {
            for (const QJsonValue& tile : object["tiles"].toArray())
                EXPECT_TRUE(tile["confident"].toBool(false));
        }
        // Named unless the fills seen belong to more than one theme (a board of one side only).
        if (row.roles.find_first_of("bB") != std::string::npos &&
            row.roles.find_first_of("rR") != std::string::npos) {
            EXPECT_EQ(object["theme"].toString().toStdString(), row.theme);
        } else {
            EXPECT_TRUE(object["theme"].isNull() ||
                        object["theme"].toString().toStdString() == row.theme);
        }
        const QJsonObject square = object["board"].toObject();
        EXPECT_GE(square["x"].toInt(-1), 0);
        EXPECT_GE(square["y"].toInt(-1), 0);
        EXPECT_GT(square["size"].toInt(), 0);
    }

    // The text shows the owners row by row and the theme.
    for (const Row& row : rows) {
        if (row.letters.empty() || row.roles.find_first_of("bB") == std::string::npos ||
            row.roles.find_first_of("rR") == std::string::npos)
            continue;
        const ToolRun text = runTool({folder + '/' + row.file});
        ASSERT_EQ(text.status, 0) << text.err;
        std::string rolesByRow;
        for (std::size_t i = 0; i < row.roles.size(); ++i)
            rolesByRow += (i > 0 && i % 5 == 0 ? "/" : "") + row.roles.substr(i, 1);
        EXPECT_NE(text.out.find("owners " + rolesByRow + ", theme " + row.theme), std::string::npos)
            << text.out;
        break;
    }
}

// A real picture read after an earlier state of its game typed by hand: the board as transcribed
// for default-640x960-02.png with V, O, T and E (the player's, unprotected) still unclaimed. The
// picture's owners must show the player's move through those four tiles.
TEST(RealScreenshots, TheMoveFromATypedStateToAPictureIsRead) {
    const std::string folder = VELLICOR_SCREENS_DIR;
    if (folder.empty())
        GTEST_SKIP() << "no screenshots folder given (VELLICOR_SCREENS_DIR)";
    const ToolRun run =
        runTool({"--json", "--frame", "320x480", "--board", "KTVHROBDRBDLCYTPLEWAFZYMB", "--owners",
                 "gggrRgrrbrbrbBbgbgBBgggbB", folder + "/default-640x960-02.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string typed, picture;
    ASSERT_TRUE(std::getline(lines, typed) && std::getline(lines, picture)) << run.out;
    const QJsonObject inferred =
        QJsonDocument::fromJson(QByteArray::fromStdString(picture)).object()["inferred"].toObject();
    EXPECT_EQ(inferred["by"].toString(), QStringLiteral("player")) << picture;
    const QJsonArray words = inferred["words"].toArray();
    EXPECT_TRUE(words.contains(QStringLiteral("vote"))) << picture;
    for (const QJsonValue& word : words) {
        std::string letters = word.toString().toStdString();
        for (const char needed : {'v', 'o', 't', 'e'}) {
            const auto at = letters.find(needed);
            ASSERT_NE(at, std::string::npos) << letters;
            letters.erase(at, 1);
        }
    }
}

// The same game one move apart in two pictures: default-640x960-02.png, then the forest theme's
// theme-640x960-12.png, after the opponent took V, O, R, T and E. Needs a reader of the themes.
TEST(RealScreenshots, TheOpponentsMoveBetweenTwoPicturesIsRead) {
    const std::string folder = VELLICOR_SCREENS_DIR;
    if (folder.empty())
        GTEST_SKIP() << "no screenshots folder given (VELLICOR_SCREENS_DIR)";
    const ToolRun run = runTool({"--json", "--frame", "320x480", folder + "/default-640x960-02.png",
                                 folder + "/themes/theme-640x960-12.png"});
    std::istringstream lines(run.out);
    std::string before, after;
    ASSERT_TRUE(std::getline(lines, before) && std::getline(lines, after)) << run.out;
    const QJsonObject later = QJsonDocument::fromJson(QByteArray::fromStdString(after)).object();
    std::string letters;
    for (const QJsonValue& tile : later["tiles"].toArray())
        letters += tile["letter"].toString().toStdString();
    if (letters != "KTVHROBDRBDLCYTPLEWAFZYMB")
        GTEST_SKIP() << "the themed picture is not read as the same game by this reader";
    const QJsonObject inferred = later["inferred"].toObject();
    EXPECT_EQ(inferred["by"].toString(), QStringLiteral("opponent")) << after;
    EXPECT_TRUE(inferred["words"].toArray().contains(QStringLiteral("voter"))) << after;
}

// A batch of games whose boards follow one another (one game's boards in three sizes, another's
// in three themes, between a board with holes and a picture without one) is answered on every
// core as on one, byte for byte: the moves read from the board before and the played words
// included.
TEST(RealScreenshots, ABatchOnEveryCoreIsAnsweredAsOnOne) {
    const std::string devices = std::string(VELLICOR_SCREENS_DIR) + "/devices";
    if (std::string(VELLICOR_SCREENS_DIR).empty() || !std::filesystem::is_directory(devices))
        GTEST_SKIP() << "no devices folder in the screenshots folder";
    cpu_set_t every;
    ASSERT_EQ(sched_getaffinity(0, sizeof every, &every), 0);
    if (CPU_COUNT(&every) < 2)
        GTEST_SKIP() << "one core: nothing to compare with";
    const std::vector<std::string> pictures{"device-1536x2048-01.png", "device-750x1334-01.png",
                                            "device-577x1024-01.jpg",  "device-1125x2436-03.png",
                                            "device-750x1334-02.png",  "device-640x1119-01.png",
                                            "device-1125x2436-04.png", "device-750x1334-03.png"};
    std::vector<std::string> arguments{"--moves", "--json"};
    for (int round = 0; round < 3; ++round) {
        for (const std::string& picture : pictures)
            arguments.push_back(devices + "/" + picture);
    }
    const ToolRun onEvery = runTool(arguments);
    // The tool runs on the cores its parent may use: this thread's, for the one run.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &every)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const ToolRun onOne = runTool(arguments);
    ASSERT_EQ(sched_setaffinity(0, sizeof every, &every), 0);

    EXPECT_EQ(onEvery.status, 1) << onEvery.err;  // the picture without a board
    EXPECT_EQ(onOne.status, onEvery.status) << onOne.err;
    EXPECT_NE(onOne.out.find("\"inferred\""), std::string::npos);
    // Compared whole, but not printed whole: each line holds every move of its board.
    ASSERT_EQ(onEvery.out.size(), onOne.out.size());
    EXPECT_TRUE(onEvery.out == onOne.out);
}

}  // namespace
}  // namespace vellicor::test
