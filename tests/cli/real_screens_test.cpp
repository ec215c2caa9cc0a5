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

}  // namespace
}  // namespace vellicor::test
