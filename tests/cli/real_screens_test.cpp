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
        EXPECT_EQ(object["theme"].toString().toStdString(), row.theme);
        const QJsonObject square = object["board"].toObject();
        EXPECT_GE(square["x"].toInt(-1), 0);
        EXPECT_GE(square["y"].toInt(-1), 0);
        EXPECT_GT(square["size"].toInt(), 0);
    }
}

}  // namespace
}  // namespace vellicor::test
