// The whole pipeline once: a painted screenshot file through vellicor-scan gives the board's
// letters and value classes and the ranked words with their scores.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "screenshot_painter.h"
#include "tool_run.h"

namespace vellicor::test {
namespace {

struct Frame {
    const char* name;
    float height;
    friend void PrintTo(const Frame& f, std::ostream* os) { *os << f.name; }
};

class Golden : public ::testing::TestWithParam<Frame> {};

TEST_P(Golden, PaintedScreenshotGivesBoardAndRankedWords) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();

    // The first board of the real screenshots: r opponent (2), g unclaimed (1), b B R (0).
    DeviceProfile profile;
    profile.frameHeight = GetParam().height;
    testing::ScreenshotPainter painter(profile);
    painter.paintBoard("BNETS/SKPCN/SMTPH/SNJTV/FVPAA", "rbbrR/bbrbr/Bbggr/bggrg/rggbb");
    const QImage image(painter.bytes().data(), painter.width(), painter.height(), painter.stride(),
                       QImage::Format_RGBA8888_Premultiplied);
    const std::string screenshot = root + "/board.png";
    ASSERT_TRUE(image.save(QString::fromStdString(screenshot), "PNG"));

    // tenth: two T of class 2 (4), N of class 2 (2), H of class 2 (2), E of class 0. bent: B 2,
    // N 2, T 2. hat: H 2, T 2. jab: J 1, B 2. cat: T 2. as: class 0 only; zoo and tree: letters
    // missing; nnnn: one N short.
    {
        std::ofstream list(root + "/list.txt");
        list << "cat\nas\nzoo\nhat\ntree\nbent\nnnnn\njab\ntenth\n";
    }

    const ToolRun run =
        runTool({"--json", "--words", root, "--frame",
                 "320x" + std::to_string(static_cast<int>(profile.frameHeight)), screenshot});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(object["status"].toString(), QStringLiteral("scanned"));

    std::string letters;
    std::string values;
    for (const QJsonValue& tile : object["tiles"].toArray()) {
        letters += tile["letter"].toString().toStdString();
        values += std::to_string(tile["value"].toInt(-1));
    }
    EXPECT_EQ(letters, "BNETSSKPCNSMTPHSNJTVFVPAA");
    EXPECT_EQ(values, "2002000202001120112121100");

    std::vector<std::pair<std::string, int>> words;
    for (const QJsonValue& word : object["words"].toArray()) {
        words.emplace_back(word["word"].toString().toStdString(), word["score"].toInt());
    }
    const std::vector<std::pair<std::string, int>> expected{
        {"tenth", 8}, {"bent", 6}, {"hat", 4}, {"jab", 3}, {"cat", 2}};
    EXPECT_EQ(words, expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, Golden,
                         ::testing::Values(Frame{"Frame320x568", 568}, Frame{"Frame320x480", 480}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vellicor::test
