// vellicor-scan run as a user runs it: command lines in, exit status and printed boards out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include "answer_lanes.h"
#include "encoded_picture.h"
#include "tool_run.h"

namespace vellicor::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTiles = 25;

// The board's tiles at scale 2: 128 x 128 pixels each, the bottom 640 x 640 pixels of the picture.
// A tile painted in one colour is sampled in that colour at its reference point.
constexpr int kTilePixels = 128;

// One tile colour of each class, and white, which is none; tile n gets entry n % 6.
struct PaintedClass {
    QColor paint;
    int value;
    const char* stored;  // the colour the scan stores, as --json prints it
};
const std::vector<PaintedClass>& paintedClasses() {
    static const std::vector<PaintedClass> classes{
        {QColor(119, 200, 245), 0, "0.466666996, 0.784313977, 0.960784018, 1"},
        {QColor(0, 162, 253), 0, "0, 0.63529402, 0.992156982, 1"},
        {QColor(247, 153, 141), 2, "0.968626976, 0.600000024, 0.552941024, 1"},
        {QColor(255, 36, 27), 0, "1, 0.141176477, 0.105882354, 1"},
        {QColor(233, 232, 228), 1, "0.913725019, 0.909803987, 0.894118011, 1"},
        {QColor(255, 255, 255), 0, "1, 1, 1, 1"},
    };
    return classes;
}

// A screenshot-sized picture: background (10, 20, 30) at the top, the tiles in paintedClasses().
QImage paintedScreen(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QPainter painter(&image);
    const int top = height - 5 * kTilePixels;
    for (int n = 0; n < kTiles; ++n) {
        painter.fillRect((n % 5) * kTilePixels, top + (n / 5) * kTilePixels, kTilePixels,
                         kTilePixels, paintedClasses()[n % 6].paint);
    }
    return image;
}

// A progressive JPEG with its last scan header repeated copies times before the end of image: the
// empty scans that make a small file take minutes to decode.
QByteArray withEmptyScans(QByteArray jpeg, int copies) {
    const qsizetype scan = jpeg.lastIndexOf("\xff\xda");
    EXPECT_GE(scan, 0);
    const int length = (static_cast<unsigned char>(jpeg[scan + 2]) << 8) |
                       static_cast<unsigned char>(jpeg[scan + 3]);
    jpeg.insert(jpeg.size() - 2, jpeg.mid(scan, 2 + length).repeated(copies));
    return jpeg;
}

void writeFile(const std::string& path, const QByteArray& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.constData(), bytes.size());
    ASSERT_TRUE(file.good()) << path;
}

void writeWordList(const std::string& folder, const std::vector<std::string>& words) {
    fs::create_directories(folder);
    std::ofstream file(folder + "/list.txt", std::ios::binary);
    for (const std::string& word : words)
        file << word << '\n';
}

// Every line of out as a JSON object; a line that is not one fails the test.
std::vector<QJsonObject> jsonLines(const std::string& out) {
    std::vector<QJsonObject> objects;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "the last line has no line feed";
        const std::string line = out.substr(start, end - start);
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        EXPECT_TRUE(document.isObject()) << line;
        objects.push_back(document.object());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return objects;
}

QSet<QString> keysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

QSet<QString> keySet(std::initializer_list<const char*> keys) {
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QString::fromLatin1(key));
    return set;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The folder of pictures and word lists that every case draws on.
class ScanTool : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        ASSERT_TRUE(folder_->isValid());
        const QImage screen = paintedScreen(640, 1136);
        const QByteArray png = encodedPicture(screen, "PNG");
        const QByteArray jpeg = encodedPicture(screen, "JPEG");
        writeFile(path("screen.png"), png);
        writeFile(path("screen.jpg"), jpeg);
        const QByteArray progressive = encodedPicture(screen, "JPEG", true);
        writeFile(path("progressive.jpg"), progressive);
        writeFile(path("empty-scans.jpg"), withEmptyScans(progressive, 20000));
        writeFile(path("old.png"), encodedPicture(paintedScreen(640, 960), "PNG"));
        writeFile(path("short.png"), encodedPicture(paintedScreen(640, 1135), "PNG"));
        writeFile(path("landscape.png"), encodedPicture(paintedScreen(1136, 640), "PNG"));
        writeFile(path("empty.png"), {});
        writeFile(path("cut.png"), png.left(png.size() / 2));
        writeFile(path("cut.jpg"), jpeg.left(jpeg.size() / 2));
        writeFile(path("notes.png"), "these are notes, not a picture\n");
        fs::create_symlink("loop.png", path("loop.png"));
        fs::create_symlink("gone.png", path("dangling.png"));
        fs::create_directories(path("folder.png"));
        writeWordList(path("words"), {"cat", "act", "tea", "at", "tree", "sass", "ass", "as", "ss",
                                      "qq", "dog", "x"});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static std::string path(const std::string& name) {
        return folder_->path().toStdString() + '/' + name;
    }
    static std::string words() { return path("words"); }

    static QTemporaryDir* folder_;
};
QTemporaryDir* ScanTool::folder_ = nullptr;

// --- Command lines that cannot run, and the two that only print ---------------------------------

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> said;  // parts of the message (stdout for 0, stderr for 2)

    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class ScanToolUsage : public ScanTool, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ScanToolUsage, ExitStatusAndMessage) {
    const UsageCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(argument == "SCREEN" ? path("screen.png") : argument);
    }
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& message = c.status == 0 ? run.out : run.err;
    for (const std::string& part : c.said)
        EXPECT_TRUE(contains(message, part)) << message;
    if (c.status == 2) {
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_TRUE(contains(run.err, "--help")) << "a usage error points at --help: " << run.err;
    }
}

const std::string kLetters = "CAATEQQQQQQQQQQQQQQQQQQQQ";
const std::string kValues = "2100000000000000000000000";

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ScanToolUsage,
    ::testing::Values(
        UsageCase{"Help", {"--help"}, 0, {"Usage:", "FILE", "--board", "--json", "Exit status"}},
        UsageCase{"Version", {"--version"}, 0, {"vellicor-scan " VELLICOR_VERSION}},
        UsageCase{"UnknownOption", {"--colour", "SCREEN"}, 2, {"colour"}},
        UsageCase{"NoFile", {}, 2, {"no FILE"}},
        UsageCase{"OnlyOptions", {"--json", "--all"}, 2, {"no FILE"}},
        UsageCase{"MissingValue", {"SCREEN", "--frame"}, 2, {"--frame"}},
        UsageCase{"BoardOf24Letters",
                  {"--board", kLetters.substr(1), "--values", kValues},
                  2,
                  {"25", "24"}},
        UsageCase{
            "BoardOf26Letters", {"--board", kLetters + "Q", "--values", kValues}, 2, {"25", "26"}},
        UsageCase{"DigitInBoard",
                  {"--board", "CA1TEQQQQQQQQQQQQQQQQQQQQ", "--values", kValues},
                  2,
                  {"--board", "character 3", "'1'"}},
        UsageCase{"AccentedLetterInBoard",
                  {"--board", "CA\xc3\xa9TEQQQQQQQQQQQQQQQQQQQQ", "--values", kValues},
                  2,
                  {"--board", "character 3"}},
        UsageCase{"ValueClass3",
                  {"--board", kLetters, "--values", "2100003000000000000000000"},
                  2,
                  {"--values", "character 7", "'3'"}},
        UsageCase{"ValuesOf24Digits",
                  {"--board", kLetters, "--values", kValues.substr(1)},
                  2,
                  {"--values", "25", "24"}},
        UsageCase{
            "ValuesWithoutBoard", {"--values", kValues, "SCREEN"}, 2, {"--values", "--board"}},
        UsageCase{"BoardWithoutValues", {"--board", kLetters}, 2, {"--board", "--values"}},
        UsageCase{"OwnersStateOfWrongCodes",
                  {"--board", kLetters, "--owners", std::string(25, 'g') + ",ggx"},
                  2,
                  {"--owners", "state 2", "'x'"}},
        UsageCase{"OwnersWithoutBoard",
                  {"--owners", std::string(25, 'g'), "SCREEN"},
                  2,
                  {"--owners", "--board"}},
        UsageCase{"PlayedNotAWord", {"--played", "cat,c4t", "SCREEN"}, 2, {"--played", "'c4t'"}},
        UsageCase{"OwnersAndValues",
                  {"--board", kLetters, "--values", kValues, "--owners", std::string(25, 'g')},
                  2,
                  {"--values", "--owners"}},
        UsageCase{"OwnerCodeX",
                  {"--board", kLetters, "--owners", "gggbx" + std::string(20, 'g')},
                  2,
                  {"--owners", "character 5", "'x'"}},
        UsageCase{"OwnersOf24Codes",
                  {"--board", kLetters, "--owners", std::string(24, 'g')},
                  2,
                  {"--owners", "25", "24"}},
        UsageCase{"FrameWithoutHeight", {"--frame", "320", "SCREEN"}, 2, {"--frame", "320"}},
        UsageCase{"FrameNotOfTheBoardWidth", {"--frame", "400x568", "SCREEN"}, 2, {"--frame"}},
        UsageCase{"ScaleZero", {"--scale", "0", "SCREEN"}, 2, {"--scale"}},
        UsageCase{"ScaleNotANumber", {"--scale", "two", "SCREEN"}, 2, {"--scale", "two"}},
        UsageCase{"WordsNotAFolder", {"--words", "/no/such/folder", "SCREEN"}, 2, {"--words"}},
        // A scale that gives a fraction of a pixel would refuse every screenshot with a message
        // naming the same size twice; one too small to be a single-precision number is zero.
        UsageCase{"ScaleOfAFractionOfAPixel",
                  {"--scale", "2.001", "SCREEN"},
                  2,
                  {"--scale 2.001", "whole pixels"}},
        UsageCase{"ScaleTooSmallForAFloat", {"--scale", "1e-300", "SCREEN"}, 2, {"--scale"}},
        UsageCase{"ScaleOfLessThanAPixel", {"--scale", "0.001", "SCREEN"}, 2, {"--scale"}},
        UsageCase{"ScaleOfWholePixels", {"--scale", "1.5", "--version"}, 0, {"vellicor-scan"}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- What each kind of file gets -----------------------------------------------------------------

struct FileCase {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    const char* status;
    std::vector<std::string> said;  // parts of "error", besides the file's own name

    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class ScanToolFile : public ScanTool, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ScanToolFile, StatusAndError) {
    const FileCase& c = GetParam();
    const std::string file = path(c.file);
    std::vector<std::string> arguments{"--json", "--reader", "default", "--words", words()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(file);
    const ToolRun run = runTool(arguments);

    const bool scanned = std::string(c.status) == "scanned";
    EXPECT_EQ(run.status, scanned ? 0 : 1) << run.err;
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const QJsonObject& object = lines.front();
    EXPECT_EQ(object["file"].toString().toStdString(), file);
    EXPECT_EQ(object["status"].toString().toStdString(), c.status);
    if (scanned) {
        EXPECT_EQ(keysOf(object), keySet({"file", "status", "background", "tiles", "words"}));
        EXPECT_EQ(object["tiles"].toArray().size(), kTiles);
        return;
    }
    EXPECT_EQ(keysOf(object), keySet({"file", "status", "error"}));
    const std::string error = object["error"].toString().toStdString();
    EXPECT_TRUE(contains(error, file)) << error;
    for (const std::string& part : c.said)
        EXPECT_TRUE(contains(error, part)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScanToolFile,
    ::testing::Values(
        FileCase{"Png", "screen.png", {}, "scanned", {}},
        FileCase{"Jpeg", "screen.jpg", {}, "scanned", {}},
        FileCase{"ProgressiveJpeg", "progressive.jpg", {}, "scanned", {}},
        FileCase{"OlderPhone", "old.png", {"--frame", "320x480"}, "scanned", {}},
        FileCase{"OneRowShort", "short.png", {}, "not-a-screenshot", {"640 x 1135", "640 x 1136"}},
        FileCase{
            "Landscape", "landscape.png", {}, "not-a-screenshot", {"1136 x 640", "640 x 1136"}},
        FileCase{"NewerPhoneForOlderFrame",
                 "screen.png",
                 {"--frame", "320x480"},
                 "not-a-screenshot",
                 {"640 x 1136", "640 x 960"}},
        FileCase{"OtherScale",
                 "screen.png",
                 {"--scale", "3"},
                 "not-a-screenshot",
                 {"640 x 1136", "960 x 1704"}},
        FileCase{"Empty", "empty.png", {}, "unreadable", {}},
        FileCase{"CutPng", "cut.png", {}, "unreadable", {}},
        FileCase{"CutJpeg", "cut.jpg", {}, "unreadable", {}},
        FileCase{"JpegOfEmptyScans", "empty-scans.jpg", {}, "unreadable", {"256 scans"}},
        FileCase{"NotAPicture", "notes.png", {}, "unreadable", {}},
        FileCase{"Missing", "missing.png", {}, "unreadable", {"no such file"}},
        FileCase{"LinkToItself", "loop.png", {}, "unreadable", {"loop"}},
        FileCase{"DanglingLink", "dangling.png", {}, "unreadable", {"no such file"}},
        FileCase{"Folder", "folder.png", {}, "unreadable", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A file that is not scanned does not stop the others; the boards come out in the order given.
TEST_F(ScanTool, GoesOnAfterAFileThatIsNotScanned) {
    const std::vector<std::string> files{path("missing.png"), path("screen.png"), path("short.png"),
                                         path("cut.png"), path("screen.jpg")};
    const std::vector<std::string> statuses{"unreadable", "scanned", "not-a-screenshot",
                                            "unreadable", "scanned"};

    std::vector<std::string> arguments{"--json", "--reader", "default", "--words", words()};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ToolRun json = runTool(arguments);
    EXPECT_EQ(json.status, 1);
    const std::vector<QJsonObject> lines = jsonLines(json.out);
    ASSERT_EQ(lines.size(), files.size()) << json.out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(lines[i]["file"].toString().toStdString(), files[i]);
        EXPECT_EQ(lines[i]["status"].toString().toStdString(), statuses[i]);
    }

    arguments.erase(arguments.begin());  // the same files as text
    const ToolRun text = runTool(arguments);
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(contains(text.out, path("screen.png") + '\n')) << text.out;
    EXPECT_TRUE(contains(text.out, path("screen.jpg") + '\n')) << text.out;
    EXPECT_FALSE(contains(text.out, "missing.png")) << "errors go to standard error";
    EXPECT_FALSE(contains(text.out, "\x1b[")) << "no colours when the output is not a terminal";
    // One sentence per file not scanned, in the order of the files.
    const std::size_t missing = text.err.find(path("missing.png"));
    const std::size_t wrongSize = text.err.find(path("short.png"));
    const std::size_t cut = text.err.find(path("cut.png"));
    ASSERT_NE(missing, std::string::npos) << text.err;
    ASSERT_NE(wrongSize, std::string::npos) << text.err;
    ASSERT_NE(cut, std::string::npos) << text.err;
    EXPECT_LT(missing, wrongSize);
    EXPECT_LT(wrongSize, cut);
}

// The pictures of a batch are read on every core, ahead of their answers: a batch longer than
// the pictures read ahead at once, failing files (done at once) between slow ones, still comes out
// in the order given.
TEST_F(ScanTool, ABatchReadOnEveryCoreComesOutInOrder) {
    const std::vector<std::string> kinds{path("screen.png"), path("missing.png"),
                                         path("screen.jpg"), path("short.png")};
    const std::vector<std::string> statuses{"scanned", "unreadable", "scanned", "not-a-screenshot"};
    const std::size_t count =
        (AnswerLanes::kAheadPerLane + 1) * std::max(16u, std::thread::hardware_concurrency()) + 3;
    std::vector<std::string> arguments{"--json", "--reader", "default", "--words", words()};
    for (std::size_t i = 0; i < count; ++i)
        arguments.push_back(kinds[i % kinds.size()]);
    const ToolRun run = runTool(arguments);
    EXPECT_EQ(run.status, 1);
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), count) << run.err;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(lines[i]["file"].toString().toStdString(), kinds[i % kinds.size()]) << i;
        ASSERT_EQ(lines[i]["status"].toString().toStdString(), statuses[i % kinds.size()]) << i;
    }
    // Every scan of the same picture reads alike, whichever worker read it.
    const std::size_t lastScreen = (count - 1) / kinds.size() * kinds.size();
    EXPECT_EQ(lines[0]["tiles"], lines[lastScreen]["tiles"]);
    EXPECT_EQ(lines[0]["words"], lines[lastScreen]["words"]);
}

// The tiles reach the output in board order with the colour and value class of their colour
// class, every component with 9 significant digits.
TEST_F(ScanTool, JsonCarriesTheTilesAndBackgroundAsSampled) {
    const ToolRun run =
        runTool({"--json", "--reader", "default", "--words", words(), path("screen.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);

    EXPECT_TRUE(contains(run.out, "\"background\": [0.0392156877, 0.0784313753, 0.117647059, 1]"))
        << run.out;
    const std::regex colorPattern("\"color\": \\[([^\\]]*)\\]");
    std::vector<std::string> colors;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), colorPattern);
         it != std::sregex_iterator(); ++it) {
        colors.push_back((*it)[1]);
    }
    ASSERT_EQ(colors.size(), static_cast<std::size_t>(kTiles));
    const QJsonArray tiles = lines.front()["tiles"].toArray();
    ASSERT_EQ(tiles.size(), kTiles);
    for (int n = 0; n < kTiles; ++n) {
        const PaintedClass& painted = paintedClasses()[static_cast<std::size_t>(n % 6)];
        const QJsonObject tile = tiles[n].toObject();
        EXPECT_EQ(keysOf(tile), keySet({"letter", "color", "value"}));
        EXPECT_EQ(tile["value"].toInt(-1), painted.value) << "tile " << n;
        EXPECT_EQ(colors[static_cast<std::size_t>(n)], painted.stored) << "tile " << n;
        const QString letter = tile["letter"].toString();
        EXPECT_TRUE(letter.size() == 1 && letter[0] >= u'A' && letter[0] <= u'Z') << "tile " << n;
    }
}

// --- Moves on a board typed by its owners -------------------------------------------------------

// C A A T E along the top: the C and the second A the opponent's and open, the T and the E
// unclaimed, everything else the player's. "tea" takes the last two free tiles and wins; "cat"
// leaves the E, and the opponent then avoids ending the game behind.
TEST_F(ScanTool, MovesCarryTheirTilesCountsAndReply) {
    const std::string letters = "CAATE" + std::string(20, 'Z');  // no word here has a Z
    const std::string owners = "rbrgg" + std::string(20, 'b');
    const ToolRun run =
        runTool({"--json", "--moves", "--words", words(), "--board", letters, "--owners", owners});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject& object = lines.front();
    // The value classes follow from the owners, and the words stay those of the value classes.
    std::string values;
    for (const QJsonValue& tile : object["tiles"].toArray())
        values += std::to_string(tile["value"].toInt(-1));
    EXPECT_EQ(values, "2021100000000000000000000");
    EXPECT_EQ(object["words"].toArray().size(), 4);

    const QJsonArray moves = object["moves"].toArray();
    ASSERT_EQ(moves.size(), 4);
    const QSet<QString> moveKeys{
        "word", "tiles", "player", "opponent", "playerProtected", "opponentProtected",
        "wins", "reply"};
    const QSet<QString> replyKeys{"word", "tiles", "player", "opponent"};
    for (const QJsonValue& move : moves) {
        const QStringList keys = move.toObject().keys();
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), moveKeys);
        if (move["reply"].isObject()) {
            const QStringList inner = move["reply"].toObject().keys();
            EXPECT_EQ(QSet<QString>(inner.begin(), inner.end()), replyKeys);
        } else {
            EXPECT_TRUE(move["reply"].isNull());
        }
    }
    const auto tiles = [](const QJsonValue& play) {
        std::vector<int> out;
        for (const QJsonValue& tile : play["tiles"].toArray())
            out.push_back(tile.toInt(-1));
        return out;
    };
    struct Row {
        const char* word;
        std::vector<int> tiles;
        int player, opponent, playerProtected, opponentProtected;
        bool wins;
        const char* reply;  // nullptr: none
        std::vector<int> replyTiles;
        int replyPlayer, replyOpponent;
    };
    const Row rows[] = {
        {"tea", {3, 4, 2}, 24, 1, 22, 0, true, nullptr, {}, 0, 0},
        // The game refuses the word just played to the reply: "cat" is answered with "act".
        {"cat", {0, 2, 3}, 24, 0, 22, 0, false, "act", {1, 0, 3}, 23, 1},
        {"act", {2, 0, 3}, 24, 0, 22, 0, false, "cat", {0, 1, 3}, 23, 1},
        {"at", {2, 3}, 23, 1, 19, 0, false, "cat", {0, 1, 3}, 21, 3},
    };
    for (int i = 0; i < moves.size(); ++i) {
        const Row& row = rows[i];
        const QJsonValue move = moves[i];
        EXPECT_EQ(move["word"].toString().toStdString(), row.word) << i;
        EXPECT_EQ(tiles(move), row.tiles) << row.word;
        EXPECT_EQ(move["player"].toInt(-1), row.player) << row.word;
        EXPECT_EQ(move["opponent"].toInt(-1), row.opponent) << row.word;
        EXPECT_EQ(move["playerProtected"].toInt(-1), row.playerProtected) << row.word;
        EXPECT_EQ(move["opponentProtected"].toInt(-1), row.opponentProtected) << row.word;
        EXPECT_EQ(move["wins"].toBool(!row.wins), row.wins) << row.word;
        if (row.reply == nullptr) {
            EXPECT_TRUE(move["reply"].isNull()) << row.word;
            continue;
        }
        const QJsonValue reply = move["reply"];
        EXPECT_EQ(reply["word"].toString().toStdString(), row.reply) << row.word;
        EXPECT_EQ(tiles(reply), row.replyTiles) << row.word;
        EXPECT_EQ(reply["player"].toInt(-1), row.replyPlayer) << row.word;
        EXPECT_EQ(reply["opponent"].toInt(-1), row.replyOpponent) << row.word;
    }

    // The same moves for people: tiles by row and column, the counts, W for the win.
    const ToolRun text =
        runTool({"--moves", "--words", words(), "--board", letters, "--owners", owners});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(\n  tea +A4 A5 A3 +24-1 W\n)")))
        << text.out;
    EXPECT_TRUE(std::regex_search(text.out,
                                  std::regex(R"(\n  at +A3 A4 +23-1 +reply cat A1 A2 A4 +21-3\n)")))
        << text.out;
}

// Every word of two different letters of letters (upper case), in lower case.
std::vector<std::string> everyPairOf(const std::string& letters) {
    std::vector<std::string> pairs;
    for (const char first : letters)
        for (const char second : letters)
            if (first != second)
                pairs.push_back(
                    {static_cast<char>(first - 'A' + 'a'), static_cast<char>(second - 'A' + 'a')});
    return pairs;
}

TEST_F(ScanTool, MovesObeyTheWordLimit) {
    // Twenty-five letters, all unclaimed, and every word of two of them: 600 moves. The text
    // keeps the best 40 unless --all; the JSON, like its words, carries every one.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    writeWordList(path("pairs"), everyPairOf(letters));
    const std::vector<std::string> board{"--moves", "--words",  path("pairs"),       "--board",
                                         letters,   "--owners", std::string(25, 'g')};
    // One text line per move: two tiles named by row and column, then the counts.
    const std::regex moveLine(R"(^  [a-y]{2} +[A-E][1-5] [A-E][1-5] +\d+-\d+)",
                              std::regex::multiline);
    const auto moveLines = [&](const std::string& text) {
        return std::distance(std::sregex_iterator(text.begin(), text.end(), moveLine),
                             std::sregex_iterator());
    };
    const ToolRun cut = runTool(board);
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_EQ(moveLines(cut.out), 40);
    EXPECT_TRUE(contains(cut.out, "best 40 of 600 moves")) << cut.out;
    std::vector<std::string> all = board;
    all.push_back("--all");
    const ToolRun whole = runTool(all);
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(moveLines(whole.out), 600);
    std::vector<std::string> json = board;
    json.push_back("--json");
    const ToolRun lines = runTool(json);
    ASSERT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(jsonLines(lines.out).front()["moves"].toArray().size(), 600);
}

// A and B unclaimed, the player 11 tiles, the opponent 12 (N to R open), every word of two
// letters: 294 moves. "ab" and "ba" win; the 20 that take two of N to R leave the opponent behind
// even after ending the game; after every other the opponent can end it ahead. Each of those is
// marked, "reply W" where no reply was searched (the best 20 rows are searched).
TEST_F(ScanTool, EveryMoveAfterWhichTheOpponentCanWinIsMarked) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    writeWordList(path("pairs"), everyPairOf(letters));
    const std::string owners = "gg" + std::string(11, 'b') + std::string(12, 'r');
    const ToolRun run = runTool(
        {"--moves", "--all", "--words", path("pairs"), "--board", letters, "--owners", owners});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto count = [&](const char* pattern) {
        const std::regex line(pattern, std::regex::multiline);
        return std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), line),
                             std::sregex_iterator());
    };
    EXPECT_EQ(count(R"(^  [a-y]{2} )"), 294) << run.out;
    EXPECT_EQ(count(R"(^  (ab|ba) .* W$)"), 2) << run.out;
    EXPECT_EQ(count(R"(^  [n-r]{2} .*W$)"), 0) << run.out;
    EXPECT_EQ(count(R"( W$)"), 294 - 20) << run.out;
    EXPECT_EQ(count(R"(  reply W$)"), 294 - 20 - 2) << run.out;
}

TEST_F(ScanTool, MovesNeedTheOwners) {
    // Value classes alone do not say who holds a tile: the words are listed, the moves are not.
    const ToolRun json = runTool(
        {"--json", "--moves", "--words", words(), "--board", kLetters, "--values", kValues});
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject object = jsonLines(json.out).front();
    EXPECT_TRUE(object["moves"].isNull()) << json.out;
    EXPECT_FALSE(object["words"].toArray().isEmpty());
    const ToolRun text =
        runTool({"--moves", "--words", words(), "--board", kLetters, "--values", kValues});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(contains(text.out, "owners not known")) << text.out;
    EXPECT_TRUE(contains(text.out, " cat")) << text.out;
    // Without --moves the line has no "moves" at all.
    const ToolRun plain =
        runTool({"--json", "--words", words(), "--board", kLetters, "--values", kValues});
    EXPECT_FALSE(jsonLines(plain.out).front().contains("moves")) << plain.out;
}

// --- Typed boards and their ranked words ---------------------------------------------------------

struct TypedCase {
    const char* name;
    std::string letters;
    std::string values;
    std::map<std::string, int> words;  // every word listed, with its score

    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class ScanToolTypedBoard : public ScanTool, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(ScanToolTypedBoard, ListsTheWordsBestFirst) {
    const TypedCase& c = GetParam();
    const ToolRun run =
        runTool({"--json", "--words", words(), "--board", c.letters, "--values", c.values});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject& object = lines.front();
    EXPECT_TRUE(object["file"].isNull());
    EXPECT_EQ(object["status"].toString(), QStringLiteral("scanned"));
    EXPECT_TRUE(object["background"].isNull());

    const QJsonArray tiles = object["tiles"].toArray();
    ASSERT_EQ(tiles.size(), kTiles);
    for (int n = 0; n < kTiles; ++n) {
        const auto i = static_cast<std::size_t>(n);
        EXPECT_EQ(tiles[n]["letter"].toString().toStdString(),
                  std::string(1, static_cast<char>(std::toupper(c.letters[i]))));
        EXPECT_EQ(tiles[n]["value"].toInt(-1), c.values[i] - '0');
    }

    std::map<std::string, int> listed;
    int previous = 1 << 30;
    for (const QJsonValue& value : object["words"].toArray()) {
        const std::string word = value["word"].toString().toStdString();
        const int score = value["score"].toInt(-100);
        EXPECT_LE(score, previous) << word << " is listed after a lower score";
        previous = score;
        listed[word] = score;
    }
    EXPECT_EQ(listed, c.words);

    const ToolRun text = runTool({"--words", words(), "--board", c.letters, "--values", c.values});
    ASSERT_EQ(text.status, 0) << text.err;
    for (const auto& [word, score] : c.words) {
        EXPECT_TRUE(std::regex_search(
            text.out, std::regex("(^| )" + std::to_string(score) + " " + word + "( |$)",
                                 std::regex::multiline)))
            << word << '\n'
            << text.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ScanToolTypedBoard,
    ::testing::Values(
        // C on a class-2 tile, A on a class-1 and a class-0 tile, T and E of class 0: cat 3 takes
        // the class-1 A; tea and at 1; tree needs two E; qq only class-0 tiles.
        TypedCase{"HighestClassFirst",
                  kLetters,
                  kValues,
                  {{"cat", 3}, {"act", 3}, {"tea", 1}, {"at", 1}}},
        TypedCase{"LowerCaseLetters",
                  "caateqqqqqqqqqqqqqqqqqqqq",
                  kValues,
                  {{"cat", 3}, {"act", 3}, {"tea", 1}, {"at", 1}}},
        // Three S of classes 2, 1, 0 and an A of class 2.
        TypedCase{"LetterOnTilesOfEachClass",
                  "SSSAQQQQQQQQQQQQQQQQQQQQQ",
                  "2102000000000000000000000",
                  {{"sass", 5}, {"ass", 5}, {"as", 4}, {"ss", 3}}},
        TypedCase{"EveryTileUnclaimed",
                  "QQQQQQQQQQQQQQQQQQQQQQQQQ",
                  "1111111111111111111111111",
                  {{"qq", 2}}},
        TypedCase{
            "OnlyClassZeroTiles", "QQQQQQQQQQQQQQQQQQQQQQQQQ", "0000000000000000000000000", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A word list far past the size cap (sparse, so it costs no disk) is passed over with a sentence
// naming it; the tool goes on with the other lists instead of dying of the allocation.
TEST_F(ScanTool, AHugeWordListIsPassedOverByName) {
    const std::string folder = path("huge-words");
    writeWordList(folder, {"cat", "act"});
    { std::ofstream(folder + "/huge.txt"); }
    fs::resize_file(folder + "/huge.txt", std::uintmax_t{200} << 30);
    const ToolRun run =
        runTool({"--json", "--words", folder, "--board", "CATQQQQQQQQQQQQQQQQQQQQQQ", "--values",
                 std::string(kTiles, '1')});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "huge.txt")) << run.err;
    const std::vector<QJsonObject> lines = jsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()["words"].toArray().size(), 2);
}

// Without --all the text shows only the best 40, the best of all in order; JSON carries them all.
TEST_F(ScanTool, AllListsEveryWordAndTheDefaultTheBest40) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    std::vector<std::string> list{"abc", "def", "ghi"};  // 3 points each
    for (char first = 'a'; first <= 'y' && list.size() < 60; ++first) {
        for (char second = static_cast<char>(first + 1); second <= 'y' && list.size() < 60;
             ++second) {
            list.push_back({first, second});  // 2 points each
        }
    }
    const std::string many = path("many-words");
    writeWordList(many, list);
    const std::vector<std::string> board{"--words", many,       "--board",
                                         letters,   "--values", std::string(kTiles, '1')};

    for (const bool all : {false, true}) {
        std::vector<std::string> arguments = board;
        if (all)
            arguments.push_back("--all");
        arguments.push_back("--json");
        const ToolRun json = runTool(arguments);
        ASSERT_EQ(json.status, 0) << json.err;
        const std::vector<QJsonObject> lines = jsonLines(json.out);
        ASSERT_EQ(lines.size(), 1u);
        // A program reading the JSON gets every word, with or without --all.
        const QJsonArray words = lines.front()["words"].toArray();
        ASSERT_EQ(words.size(), 60);
        for (int i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i]["score"].toInt(), i < 3 ? 3 : 2) << "rank " << i;
        }

        arguments.pop_back();
        const ToolRun text = runTool(arguments);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_TRUE(contains(text.out, all ? "60 words" : "best 40 of 60 words")) << text.out;
        const std::size_t header = text.out.find(" words");
        ASSERT_NE(header, std::string::npos) << text.out;
        const std::string table = text.out.substr(text.out.find('\n', header) + 1);
        std::size_t pairs = 0;
        const std::regex pair("(^| )\\d+ [a-y]{2,3}(?= |$)", std::regex::multiline);
        for (auto it = std::sregex_iterator(table.begin(), table.end(), pair);
             it != std::sregex_iterator(); ++it) {
            ++pairs;
        }
        EXPECT_EQ(pairs, all ? 60u : 40u) << text.out;
    }
}

// --- Names that JSON must escape -----------------------------------------------------------------

TEST_F(ScanTool, JsonStaysValidForAnyFileName) {
    const QByteArray png = [] {
        QFile file(QString::fromStdString(path("screen.png")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const std::vector<std::string> names{"quote\"d.png",   "back\\slash.png", "new\nline.png",
                                         "tab\t.png",      "bell\x07.png",    "caf\xc3\xa9.png",
                                         "bad\xff\xfe.png"};
    for (const std::string& name : names) {
        const std::string file = path(name);
        writeFile(file, png);
        const ToolRun run = runTool({"--json", "--reader", "default", "--words", words(), file});
        const std::vector<QJsonObject> lines = jsonLines(run.out);
        ASSERT_EQ(lines.size(), 1u) << run.out;
        const QJsonObject& object = lines.front();
        // Every picture is read, whatever bytes its name holds; a name in UTF-8 comes back as
        // given, any other still as a string.
        EXPECT_EQ(object["status"].toString(), QStringLiteral("scanned")) << run.out << run.err;
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(object["file"].isString()) << run.out;
        if (QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())).toUtf8() ==
            QByteArray::fromStdString(file)) {
            EXPECT_EQ(object["file"].toString().toStdString(), file);
        }
    }
}

// --- A game's memory: moves read from consecutive boards, played words ---------------------------

// C A T S Z / D O G E Z / then Q: the words of one game.
const std::string kGameLetters = "CATSZDOGEZQQQQQQQQQQQQQQQ";

std::vector<std::string> listedWords(const QJsonObject& line) {
    std::vector<std::string> words;
    for (const QJsonValue& value : line["words"].toArray())
        words.push_back(value["word"].toString().toStdString());
    return words;
}

bool lists(const QJsonObject& line, const std::string& word) {
    const std::vector<std::string> words = listedWords(line);
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The data folder of the child runs, in place of the user's.
class ScanToolMemory : public ScanTool {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        writeWordList(gameWords(), {"cat", "act", "cats", "dog", "do", "dogs", "god", "tea", "zz"});
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", saved_); }

    [[nodiscard]] std::string gameWords() const { return data_.path().toStdString() + "/words"; }
    [[nodiscard]] QString gameFile() const {
        return data_.filePath(QStringLiteral("vellicor-helper/games/%1.game"))
            .arg(QString::fromStdString(kGameLetters));
    }
    ToolRun run(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments{"--json",    "--all",   "--words",
                                           gameWords(), "--board", kGameLetters};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runTool(arguments);
    }

    QTemporaryDir data_;
    QByteArray saved_;
};

TEST_F(ScanToolMemory, EachLaterStateCarriesTheMoveThatExplainsIt) {
    const ToolRun tool = run({"--owners",
                              "ggggggggggggggggggggggggg,"    // the start
                              "rrrgggggggggggggggggggggg,"    // opponent: C A T
                              "rrrggbbbggggggggggggggggg,"    // player: D O G
                              "rrrggbbbbgrrggggggggggggg,"    // both sides
                              "RRRGGBBBBGRRGGGGGGGGGGGGb"});  // player: Q alone, no word
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<QJsonObject> lines = jsonLines(tool.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("inferred")));
    const auto inferred = [&](std::size_t i) {
        return QJsonDocument(lines[i]["inferred"].toObject()).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(inferred(1), QByteArray(R"({"by":"opponent","words":["cat","act"]})"));
    EXPECT_EQ(inferred(2), QByteArray(R"({"by":"player","words":["dog","god"]})"));
    ASSERT_TRUE(lines[3].contains(QStringLiteral("inferred")));
    EXPECT_TRUE(lines[3]["inferred"].isNull());
    EXPECT_EQ(inferred(4), QByteArray(R"({"by":"player","words":[]})"));
    // Two candidates: nothing was played, so both are still listed.
    for (const char* word : {"cat", "act"})
        EXPECT_TRUE(lists(lines[4], word)) << word;
    // Owners typed in upper case read as in lower case.
    EXPECT_EQ(lines[4]["tiles"].toArray().at(0).toObject()["value"].toInt(), 2);
}

// A typed word, then the opponent's reply, between two states; or nothing typed and both sides'
// moves; or a typed word the later state contradicts: "since" lists every move, "inferred" the
// last.
TEST_F(ScanToolMemory, SinceListsEveryMoveBetweenTwoStatesAndInferredTheLast) {
    const std::string start(25, 'g');
    const struct {
        const char* name;
        std::vector<std::string> played;
        const char* later;
        const char* since;
        const char* inferred;
    } cases[] = {
        {"clicked then reply",
         {"cat"},
         "bbbggrrrggggggggggggggggg",
         R"([{"by":"player","known":"played","words":["cat"]},)"
         R"({"by":"opponent","known":"inferred","words":["dog","god"]}])",
         R"({"by":"opponent","words":["dog","god"]})"},
        {"both sides, nothing typed",
         {},
         "bbbggrrrggggggggggggggggg",
         R"([{"by":"player","known":"inferred","words":["cat","act"]},)"
         R"({"by":"opponent","known":"inferred","words":["dog","god"]}])",
         R"({"by":"opponent","words":["dog","god"]})"},
        {"a typed word the board contradicts",
         {"zz"},
         "bbbgggggggggggggggggggggg",
         R"([{"by":"player","known":"inferred","words":["cat","act"]}])",
         R"({"by":"player","words":["cat","act"]})"},
        {"the typed word alone",
         {"act"},
         "bbbgggggggggggggggggggggg",
         R"([{"by":"player","known":"played","words":["act"]}])",
         R"({"by":"player","words":[]})"},
        {"nothing changed", {}, "ggggggggggggggggggggggggg", "[]", "null"},
        {"nothing fits", {}, "bgggrgggggggggggggggggggg", "null", "null"},
    };
    const auto compact = [](const QJsonValue& value) {
        if (value.isNull())
            return QByteArray("null");
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments;
        for (const std::string& word : c.played)
            arguments.insert(arguments.end(), {"--played", word});
        arguments.insert(arguments.end(), {"--owners", start + ',' + c.later});
        const ToolRun tool = run(arguments);
        ASSERT_EQ(tool.status, 0) << c.name << tool.err;
        const std::vector<QJsonObject> lines = jsonLines(tool.out);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_FALSE(lines[0].contains(QStringLiteral("since"))) << c.name;
        ASSERT_TRUE(lines[1].contains(QStringLiteral("since"))) << c.name;
        EXPECT_EQ(compact(lines[1]["since"]), QByteArray(c.since)) << c.name;
        EXPECT_EQ(compact(lines[1]["inferred"]), QByteArray(c.inferred)) << c.name;
    }
}

TEST_F(ScanToolMemory, TheTextSaysEachMoveAWordTheBoardContradictsAndWhoseMoveItIs) {
    std::vector<std::string> arguments{
        "--words",  gameWords(), "--board",  kGameLetters,
        "--played", "zz,cat",    "--owners", std::string(25, 'g') + ",bbbggrrrggggggggggggggggg"};
    const ToolRun tool = runTool(arguments);
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::string said =
        "  not played: zz does not fit this board\n"
        "  move: you played cat\n"
        "  move by the opponent, one of: dog god\n"
        "  to move: you\n";
    EXPECT_NE(tool.out.find(said), std::string::npos) << tool.out;
}

TEST_F(ScanToolMemory, ASingleCandidateIsPlayedForTheBoardsThatFollow) {
    const ToolRun tool = run({"--played", "Cats", "--owners",
                              "ggggggggggggggggggggggggg,"
                              "rrrgggggggggggggggggggggg,"    // C A T: only "act", cat is refused
                              "rrrggbbbbgggggggggggggggg"});  // D O G E: no word
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<QJsonObject> lines = jsonLines(tool.out);
    ASSERT_EQ(lines.size(), 3u);
    for (const char* word : {"cats", "cat"})
        EXPECT_FALSE(lists(lines[0], word)) << word;
    EXPECT_TRUE(lists(lines[0], "act"));
    EXPECT_EQ(lines[1]["inferred"].toObject()["words"].toArray(),
              QJsonArray({QStringLiteral("act")}));
    EXPECT_FALSE(lists(lines[1], "act"));  // played by the opponent: gone from the list at once
    EXPECT_FALSE(lists(lines[2], "act"));
    EXPECT_TRUE(lists(lines[2], "dogs"));  // longer than any played word
}

TEST_F(ScanToolMemory, GameFilesAreWrittenOnlyWithRememberAndReadBackByTheNextRun) {
    const std::string start = "ggggggggggggggggggggggggg";
    const std::string opponent = "rrrgggggggggggggggggggggg";
    const std::string player = "rrrggbbbbgggggggggggggggg";  // D O G E
    ASSERT_EQ(run({"--played", "tea", "--owners", start + ',' + opponent}).status, 0);
    EXPECT_TRUE(QDir(data_.path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot) ==
                QStringList{QStringLiteral("words")});

    ASSERT_EQ(run({"--remember", "--played", "tea", "--owners", start + ',' + opponent}).status, 0);
    QFile file(gameFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("played player typed tea\n")) << text.toStdString();

    // The next run starts from the remembered position: its first board is compared with it.
    const ToolRun next = run({"--remember", "--owners", player});
    ASSERT_EQ(next.status, 0) << next.err;
    const std::vector<QJsonObject> lines = jsonLines(next.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["inferred"].toObject()["by"].toString(), QStringLiteral("player"));
    EXPECT_FALSE(lists(lines[0], "tea"));
}

TEST_F(ScanToolMemory, AGameFileThatCannotBeWrittenIsSaidOnceAndTheBoardsStillPrint) {
    // A file where the data folder's games folder should be.
    ASSERT_TRUE(QDir().mkpath(data_.filePath(QStringLiteral("vellicor-helper"))));
    QFile blocker(data_.filePath(QStringLiteral("vellicor-helper/games")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ToolRun tool = run({"--remember", "--played", "tea,dog", "--owners",
                              "ggggggggggggggggggggggggg,rrrgggggggggggggggggggggg"});
    EXPECT_EQ(tool.status, 1);  // the played words were not kept: a script must be able to tell
    EXPECT_EQ(jsonLines(tool.out).size(), 2u);
    EXPECT_TRUE(contains(tool.err, gameFile().toStdString())) << tool.err;
    EXPECT_EQ(tool.err.find("cannot be written"), tool.err.rfind("cannot be written")) << tool.err;
}

// A played word of any length costs memory in proportion to its length, whether typed or read
// back from a game file (each of its prefixes once made its own copy: 1.6 GB for these 40,000
// letters). Long enough to tell the two apart, short enough that the square does not take the
// machine down should it come back.
TEST_F(ScanToolMemory, ALongPlayedWordCostsItsLengthNotItsSquare) {
    const std::string typed(40'000, 'c');
    const ToolRun first = run({"--remember", "--played", typed, "--owners", std::string(25, 'g')});
    ASSERT_EQ(first.status, 0) << first.err.substr(0, 300);
    EXPECT_LT(first.peakKilobytes, 300 * 1024);

    QFile file(gameFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("vellicor-game 1\nletters " + QByteArray::fromStdString(kGameLetters) +
               "\nplayed player typed dogs" + QByteArray(60'000, 'z') + "\nend\n");
    file.close();
    const ToolRun next = run({"--remember", "--owners", std::string(25, 'g')});
    ASSERT_EQ(next.status, 0) << next.err.substr(0, 300);
    EXPECT_LT(next.peakKilobytes, 300 * 1024);
    const std::vector<QJsonObject> lines = jsonLines(next.out);
    ASSERT_EQ(lines.size(), 1u);
    // Longer than any move, the word hides none of the moves it begins with.
    for (const char* prefix : {"dogs", "dog", "god"})
        EXPECT_TRUE(lists(lines[0], prefix)) << prefix;
}

// Many runs at once, each playing its own word in the same game: every word is kept.
TEST_F(ScanToolMemory, ParallelRunsKeepEveryPlayedWord) {
    constexpr int kRuns = 32;
    std::vector<std::string> words;
    for (int i = 0; i < kRuns; ++i)
        words.push_back(std::string("tea") + static_cast<char>('a' + i % 26) +
                        static_cast<char>('a' + i / 26));
    std::vector<int> statuses(kRuns, -1);
    {
        std::vector<std::jthread> runs;
        for (int i = 0; i < kRuns; ++i) {
            runs.emplace_back([&, i] {
                statuses[i] =
                    run({"--remember", "--played", words[i], "--owners", std::string(25, 'g')})
                        .status;
            });
        }
    }
    for (int i = 0; i < kRuns; ++i)
        EXPECT_EQ(statuses[i], 0) << words[i];
    QFile file(gameFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    for (const std::string& word : words)
        EXPECT_TRUE(contains(text, "played player typed " + word + "\n")) << word;
}

// --- Output that cannot be written ---------------------------------------------------------------

// A full disk is a failed run: a non-zero status and a sentence on standard error, never a success
// with nothing written.
TEST_F(ScanTool, FailedOutputIsAnError) {
    const std::vector<std::vector<std::string>> commandLines{
        {"--json", "--reader", "default", "--words", words(), path("screen.png")},
        {"--reader", "default", "--words", words(), path("screen.png")},
        {"--help"},
        // A batch, answered on every core: the boards after the failed one are left.
        {"--json", "--reader", "default", "--words", words(), path("screen.png"),
         path("screen.png"), path("screen.jpg"), path("screen.png")},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        const ToolRun run = runTool(arguments, "/dev/full");
        EXPECT_EQ(run.status, 3) << arguments.front() << ": " << run.err;
        EXPECT_TRUE(contains(run.err, "cannot write the output: no space left on device."))
            << run.err;
    }
}

// An argument of any length is named in the error by its start and its length, not echoed whole.
TEST_F(ScanTool, LongArgumentsAreShortenedInErrors) {
    const std::string huge(130000, 'Q');  // near the longest one argument can be
    const std::vector<std::vector<std::string>> commandLines{
        {"--board", huge, "--values", kValues},
        {"--" + huge, path("screen.png")},
        {"--frame", huge, path("screen.png")},
        {"--scale", huge, path("screen.png")},
    };
    for (const std::vector<std::string>& arguments : commandLines) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_LT(run.err.size(), 1000u) << run.err.substr(0, 300);
        EXPECT_TRUE(contains(run.err, "130000 characters")) << run.err.substr(0, 300);
    }
}

}  // namespace
}  // namespace vellicor::test
