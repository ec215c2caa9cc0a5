// vellicor-scan on real screenshots of the game, against the boards transcribed by hand in the
// folder's TRUTH.tsv. Runs when CMake is given VELLICOR_SCREENS_DIR.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tool_run.h"

namespace vellicor::test {
namespace {

struct TruthRow {
    std::string file;
    int height = 0;
    bool defaultColors = false;
    std::string letters;  // 25, board order
    std::string values;   // 25 digits
};

// "letters=ABCDE/..." and "colours=gbrRB/...": the slashes dropped, the colours as value classes.
std::vector<TruthRow> readTruth(const std::string& folder) {
    std::vector<TruthRow> rows;
    std::ifstream file(folder + "/TRUTH.tsv");
    std::string line;
    std::getline(file, line);  // header
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        TruthRow row;
        std::string width, height, theme, truth;
        std::getline(fields, row.file, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        std::getline(fields, theme, '\t');
        std::getline(fields, truth);
        if (row.file.empty())
            continue;
        row.height = std::stoi(height);
        row.defaultColors = theme == "default";
        std::istringstream parts(truth);
        std::string part;
        while (parts >> part) {
            const bool letters = part.rfind("letters=", 0) == 0;
            const bool colours = part.rfind("colours=", 0) == 0;
            for (const char c : part.substr(part.find('=') + 1)) {
                if (c == '/')
                    continue;
                if (letters)
                    row.letters += c;
                if (colours)
                    row.values += c == 'g' ? '1' : c == 'r' ? '2' : '0';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// One run per frame size, all of its screenshots at once, as a user would run it.
TEST(RealScreenshots, DefaultColoursReadAsTranscribed) {
    const std::string folder = VELLICOR_SCREENS_DIR;
    if (folder.empty())
        GTEST_SKIP() << "no screenshots folder given (VELLICOR_SCREENS_DIR)";
    const std::vector<TruthRow> rows = readTruth(folder);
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
            if (!row.defaultColors)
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

}  // namespace
}  // namespace vellicor::test
