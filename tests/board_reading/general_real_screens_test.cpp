// The general reader and the auto choice on screenshots that the game itself drew (TRUTH.tsv of
// the folder and of its devices/ subfolder), on JPEG re-saves of them, and on pictures made from
// them: scaled, moved onto a tablet-like or navigation-bar screen, covered at the top, with a
// hole, cut off, turned upside down, grey or faded.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "truth_table.h"
#include "vellicor/reading/board.h"
#include "vellicor/values/position.h"

namespace vellicor::reading {
namespace {

const std::string kScreensDir = VELLICOR_SCREENS_DIR;

struct Shot {
    std::string file;  // relative to kScreensDir
    std::string theme;
    std::string letters;  // 25, '_' for a hole; empty for "no board"
    std::string roles;
    std::string notes;

    BoardStatus expected() const {
        if (letters.empty())
            return BoardStatus::NoBoard;
        if (letters.find('_') != std::string::npos)
            return BoardStatus::Composing;
        if (notes.find("cut off") != std::string::npos)
            return BoardStatus::CutOff;
        return BoardStatus::Read;
    }
};
void PrintTo(const Shot& shot, std::ostream* out) {
    *out << shot.file;
}

std::vector<Shot> loadShots() {
    std::vector<Shot> shots;
    for (const std::string folder : {"", "devices/"}) {
        for (const test::TruthRow& row : test::readTruthTable(kScreensDir + "/" + folder))
            shots.push_back({folder + row.file, row.theme, row.letters, row.roles, row.notes});
    }
    return shots;
}

QImage loaded(const Shot& shot) {
    return QImage(QString::fromStdString(kScreensDir + "/" + shot.file))
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

ImageView viewOf(const QImage& image) {
    return {image.width(), image.height(), image.bytesPerLine(), image.constBits()};
}

QImage resaved(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

std::string lettersOf(const Board& board) {
    std::string letters;
    for (const Tile& tile : board.tiles)
        letters.push_back(tile.hole ? '_' : tile.letter);
    return letters;
}

std::string rolesOf(const Board& board) {
    return board.position ? roleCodes(*board.position) : std::string();
}

// The tiles' own shades agree with the neighbour rule wherever the reader is sure.
std::string protectionOf(const Board& board) {
    std::string out;
    for (const Tile& tile : board.tiles)
        out.push_back(tile.isProtected ? 'P' : '-');
    return out;
}

std::string protectionOfRoles(const std::string& roles) {
    std::string out;
    for (const char code : roles)
        out.push_back(code == 'B' || code == 'R' ? 'P' : '-');
    return out;
}

class GeneralReader : public ::testing::TestWithParam<Shot> {};

TEST_P(GeneralReader, ReadsAsTranscribedOrSaysWhyNot) {
    const Shot& shot = GetParam();
    const QImage image = loaded(shot);
    ASSERT_FALSE(image.isNull()) << shot.file;
    const Board board = readBoardGeneral(viewOf(image));
    ASSERT_EQ(board.status, shot.expected()) << shot.file << ": " << board.reason;
    if (!board.read()) {
        EXPECT_FALSE(board.reason.empty());
        return;
    }
    EXPECT_EQ(lettersOf(board), shot.letters);
    EXPECT_EQ(rolesOf(board), shot.roles);
    EXPECT_EQ(protectionOf(board), protectionOfRoles(shot.roles));
    // The theme is named unless the fills seen belong to more than one (the dark themes share
    // their unclaimed grey); a board with both sides' tiles always tells.
    if (shot.roles.find_first_of("bB") != std::string::npos &&
        shot.roles.find_first_of("rR") != std::string::npos) {
        EXPECT_EQ(board.theme.value_or("none"), shot.theme);
    } else {
        EXPECT_TRUE(!board.theme || *board.theme == shot.theme) << *board.theme;
    }
    // A board found is a square of the picture's width on phones, inside the picture.
    EXPECT_GE(board.rect.x, 0);
    EXPECT_LE(board.rect.x + board.rect.size, image.width());
    EXPECT_LE(board.rect.y + board.rect.size, image.height() + 2);
    EXPECT_GT(board.rect.size * 2, image.width());
}

// JPEG re-saves, as messengers make them, read like the original: the same status, owners and
// protection, and no letter read with confidence that the original does not have (a tile may be
// unsure in one and sure in the other).
TEST_P(GeneralReader, JpegResavesReadLikeTheOriginal) {
    const Shot& shot = GetParam();
    const QImage image = loaded(shot);
    const Board original = readBoardGeneral(viewOf(image));
    for (const int quality : {70, 50}) {
        const QImage copy = resaved(image, quality);
        const Board board = readBoardGeneral(viewOf(copy));
        EXPECT_EQ(board.status, original.status) << "quality " << quality;
        if (board.read() && original.read()) {
            EXPECT_EQ(rolesOf(board), rolesOf(original)) << "quality " << quality;
            for (std::size_t i = 0; i < 25; ++i) {
                if (board.tiles[i].confident || original.tiles[i].confident) {
                    EXPECT_EQ(board.tiles[i].letter, original.tiles[i].letter)
                        << "quality " << quality << ", tile " << tileName(int(i));
                }
            }
        }
    }
}

std::string testNameOf(const ::testing::TestParamInfo<Shot>& info) {
    return test::testNameOfFile(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Screens, GeneralReader, ::testing::ValuesIn(loadShots()), testNameOf);

// Agreement per folder, printed for the record: tiles whose letter and role read as transcribed.
TEST(GeneralReaderAgreement, PerFolder) {
    std::map<std::string, std::pair<int, int>> perFolder;  // folder: (agreeing, tiles)
    for (const Shot& shot : loadShots()) {
        if (shot.expected() != BoardStatus::Read)
            continue;
        const std::string folder = shot.file.substr(0, shot.file.find('/') + 1);
        const Board board = readBoardGeneral(viewOf(loaded(shot)));
        const std::string letters = lettersOf(board);
        const std::string roles = rolesOf(board);
        auto& [agreeing, tiles] = perFolder[folder.find('/') == std::string::npos ? "." : folder];
        for (std::size_t i = 0; i < 25; ++i) {
            agreeing += board.read() && letters[i] == shot.letters[i] && roles.size() == 25 &&
                        roles[i] == shot.roles[i];
            ++tiles;
        }
    }
    for (const auto& [folder, counts] : perFolder) {
        std::cout << "[ agreement ] " << folder << ": " << counts.first << "/" << counts.second
                  << " tiles\n";
        EXPECT_EQ(counts.first, counts.second) << folder;
    }
    EXPECT_FALSE(perFolder.empty());
}

// On the default-colour screenshots auto keeps the default reader's board, tile for tile.
TEST(AutoReader, TakesTheDefaultBoardOfDefaultScreenshots) {
    int compared = 0;
    for (const Shot& shot : loadShots()) {
        if (shot.theme != "default" || shot.file.find('/') != std::string::npos)
            continue;
        const QImage image = loaded(shot);
        const DeviceProfile profile{320, static_cast<float>(image.height()) / 2, 2};
        const Board sure = readBoardDefault(viewOf(image), profile);
        const Board chosen = readBoard(viewOf(image), profile, ReaderChoice::Auto);
        ASSERT_TRUE(chosen.read()) << shot.file;
        EXPECT_EQ(chosen.rect, sure.rect) << shot.file;
        for (std::size_t i = 0; i < 25; ++i) {
            EXPECT_EQ(chosen.tiles[i].letter, sure.tiles[i].letter) << shot.file << " " << i;
            EXPECT_EQ(chosen.tiles[i].fill, sure.tiles[i].fill) << shot.file << " " << i;
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// A newer phone's screenshot scaled to the other sizes of its kind reads the same.
TEST(GeneralReaderSizes, TallScreenshotScaledToOtherPhones) {
    Shot source;
    for (const Shot& shot : loadShots()) {
        if (shot.file == "devices/device-1125x2436-02.png")
            source = shot;
    }
    ASSERT_FALSE(source.file.empty());
    const QImage image = loaded(source);
    for (const QSize size : {QSize(1170, 2532), QSize(1284, 2778), QSize(828, 1792),
                             QSize(750, 1624), QSize(1080, 2340)}) {
        const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const Board board = readBoardGeneral(viewOf(scaled));
        ASSERT_TRUE(board.read()) << size.width() << " x " << size.height() << ": " << board.reason;
        EXPECT_EQ(lettersOf(board), source.letters) << size.width() << " x " << size.height();
        EXPECT_EQ(rolesOf(board), source.roles) << size.width() << " x " << size.height();
        EXPECT_NEAR(board.rect.size, size.width(), size.width() / 50);
    }
}

// JPEG re-saves of the default screenshots through auto: whichever reader it takes, no letter
// and no owner is wrong.
TEST(AutoReader, JpegResavesOfDefaultScreenshotsReadRight) {
    int compared = 0;
    for (const Shot& shot : loadShots()) {
        if (shot.theme != "default" || shot.file.find('/') != std::string::npos)
            continue;
        for (const int quality : {70, 50}) {
            const QImage copy = resaved(loaded(shot), quality);
            const DeviceProfile profile{320, static_cast<float>(copy.height()) / 2, 2};
            const Board board = readBoard(viewOf(copy), profile, ReaderChoice::Auto);
            ASSERT_TRUE(board.read()) << shot.file << " at " << quality << ": " << board.reason;
            EXPECT_EQ(lettersOf(board), shot.letters) << shot.file << " at " << quality;
            EXPECT_EQ(rolesOf(board), shot.roles) << shot.file << " at " << quality;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

// --- Pictures made from a real board -----------------------------------------------------------

struct Made {
    const char* name;
    QImage (*make)(const QImage& board, const QImage& screen);
    BoardStatus status;
    bool sameBoard;  // reads as the source board
};
void PrintTo(const Made& made, std::ostream* out) {
    *out << made.name;
}

QColor backgroundOf(const QImage& screen) {
    return screen.pixelColor(1, 1);
}

// The board on a screen of width x height: background, the board of side `side` at (x, y).
QImage onScreen(const QImage& board, const QImage& screen, int width, int height, int x, int y,
                int side) {
    QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
    out.fill(backgroundOf(screen));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(x, y, side, side), board);
    return out;
}

const Made kMade[] = {
    {"ShrunkPhone",
     [](const QImage& b, const QImage& s) {
         return onScreen(b, s, 480, 900, 0, 900 - 480 - 40, 480);
     },
     BoardStatus::Read, true},
    {"LargeTabletCentred",
     [](const QImage& b, const QImage& s) { return onScreen(b, s, 1600, 2200, 230, 700, 1140); },
     BoardStatus::Read, true},
    {"NavigationBarBelow",
     [](const QImage& b, const QImage& s) {
         QImage out = onScreen(b, s, 720, 1400, 0, 1400 - 720 - 96, 720);
         QPainter painter(&out);
         painter.fillRect(0, 1400 - 96, 720, 96, Qt::black);
         painter.setPen(Qt::white);
         painter.drawEllipse(340, 1330, 40, 40);
         return out;
     },
     BoardStatus::Read, true},
    {"BubbleOverTopRow",
     [](const QImage& b, const QImage& s) {
         QImage out = onScreen(b, s, 750, 1334, 0, 1334 - 750, 750);
         QPainter painter(&out);
         painter.setBrush(QColor(60, 60, 200));
         painter.drawRoundedRect(200, 1334 - 750 - 60, 360, 110, 20, 20);
         return out;
     },
     BoardStatus::Read, false},
    {"WhiteBubbleOverMostOfTheTopRow",
     [](const QImage& b, const QImage& s) {
         QImage out = onScreen(b, s, 720, 1280, 0, 1280 - 720 - 40, 720);
         QPainter painter(&out);
         painter.setBrush(Qt::white);
         painter.setPen(Qt::NoPen);
         painter.drawRoundedRect(180, 1280 - 720 - 40 - 36, 360, 120, 20, 20);
         return out;
     },
     BoardStatus::Read, false},
    {"StatusBarOfAnotherColour",
     [](const QImage& b, const QImage& s) {
         QImage out = onScreen(b, s, 750, 1334, 0, 1334 - 750, 750);
         QPainter painter(&out);
         painter.fillRect(0, 0, 750, 40, Qt::black);
         return out;
     },
     BoardStatus::Read, true},
    {"HoleInTheBoard",
     [](const QImage& b, const QImage& s) {
         QImage out = onScreen(b, s, 750, 1334, 0, 1334 - 750, 750);
         QPainter painter(&out);
         painter.fillRect(150, 1334 - 750 + 150, 150, 150, backgroundOf(s));
         return out;
     },
     BoardStatus::Composing, false},
    {"CutOffBottom",
     [](const QImage& b, const QImage& s) {
         return onScreen(b, s, 750, 1334, 0, 1334 - 750, 750).copy(0, 0, 750, 1334 - 30);
     },
     BoardStatus::CutOff, false},
    {"UpsideDown",
     [](const QImage& b, const QImage& s) {
         return onScreen(b, s, 750, 1334, 0, 1334 - 750, 750).mirrored(true, true);
     },
     BoardStatus::NoBoard, false},
    {"GreyCopy",
     [](const QImage& b, const QImage& s) {
         return onScreen(b, s, 750, 1334, 0, 1334 - 750, 750)
             .convertToFormat(QImage::Format_Grayscale8)
             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
     },
     BoardStatus::NoBoard, false},
    {"HalfTransparentOverWhite",
     [](const QImage& b, const QImage& s) {
         QImage out(750, 1334, QImage::Format_RGBA8888_Premultiplied);
         out.fill(Qt::white);
         QPainter painter(&out);
         painter.setOpacity(0.5);
         painter.drawImage(0, 0, onScreen(b, s, 750, 1334, 0, 1334 - 750, 750));
         return out;
     },
     BoardStatus::NoBoard, false},
};

class MadeFromARealBoard : public ::testing::TestWithParam<Made> {};

TEST_P(MadeFromARealBoard, ReadsOrSaysWhyNot) {
    // A default board with every kind of tile, at the bottom of a 640 x 1136 screenshot.
    Shot source;
    for (const Shot& shot : loadShots()) {
        if (shot.file == "default-640x1136-01.png")
            source = shot;
    }
    ASSERT_FALSE(source.file.empty());
    const QImage screen = loaded(source);
    const QImage board = screen.copy(0, screen.height() - 640, 640, 640);
    const QImage made =
        GetParam().make(board, screen).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const Board read = readBoardGeneral(viewOf(made));
    ASSERT_EQ(read.status, GetParam().status) << read.reason;
    if (GetParam().sameBoard) {
        EXPECT_EQ(lettersOf(read), source.letters);
        EXPECT_EQ(rolesOf(read), source.roles);
    }
    if (GetParam().status == BoardStatus::Read && !GetParam().sameBoard) {
        // Covered tiles may be unsure; every tile the reader is sure of reads as the source:
        // letter, owner and protection.
        const std::string letters = lettersOf(read);
        const std::string roles = rolesOf(read);
        int sure = 0;
        for (std::size_t i = 0; i < 25; ++i) {
            if (read.tiles[i].confident) {
                EXPECT_EQ(letters[i], source.letters[i]) << i;
                EXPECT_EQ(roles[i], source.roles[i]) << i;
                ++sure;
            }
        }
        EXPECT_GE(sure, 15);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MadeFromARealBoard, ::testing::ValuesIn(kMade),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Pictures of the kinds users take, made from the real ones ---------------------------------
// Each is a real board moved onto another screen: a tall phone with its status bar, the players'
// row and a home indicator; tiles turned as the game turns claimed ones; a picture cut down to
// the board; a tablet held sideways, with or without a word being composed above the board.

struct Source {
    const char* file;
    QRect board;  // the board's square in the picture
};

// Tall phones draw a status bar, the players' row (their pictures and scores on a band across
// the screen), and a home indicator below the board, in the theme's ink (strokes stand for the
// text: no fonts without an application).
void paintPhoneChrome(QImage& screen, int boardTop, int boardSide, const QColor& ink,
                      const QColor& band) {
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int width = screen.width();
    const int stroke = std::max(2, width / 150);
    const auto text = [&](int x, int y, int characters, int height) {
        for (int c = 0; c < characters; ++c) {
            painter.drawRect(x + c * height * 2 / 3, y, stroke, height);
            painter.drawRect(x + c * height * 2 / 3, y, height / 2, stroke);
            painter.drawRect(x + c * height * 2 / 3, y + height / 2, height / 2, stroke);
        }
    };
    painter.setBrush(ink);
    text(width / 10, width / 30, 4, width / 22);
    painter.drawRoundedRect(width * 10 / 12, width / 30, width / 14, width / 30, 6, 6);
    const int avatar = width / 6;
    const int row = boardTop / 3;
    // The players' row: a band across the whole width behind their pictures and scores.
    painter.setBrush(band);
    painter.drawRect(0, row - avatar / 2, width, 2 * avatar);
    painter.setBrush(QColor(0, 162, 253));
    painter.drawEllipse(width / 16, row, avatar, avatar);
    painter.setBrush(QColor(255, 67, 47));
    painter.drawEllipse(width - width / 16 - avatar, row, avatar, avatar);
    painter.setBrush(ink);
    text(width / 16 + avatar + avatar / 4, row + avatar / 4, 2, avatar / 2);
    text(width - width / 16 - 2 * avatar + avatar / 4, row + avatar / 4, 1, avatar / 2);
    const int bottom = boardTop + boardSide;
    painter.drawRoundedRect(width * 32 / 100, bottom + (screen.height() - bottom) * 3 / 4,
                            width * 36 / 100, width / 75, width / 150, width / 150);
}

QImage onScreenAt(const QImage& board, const QColor& background, QSize size, QRect at) {
    QImage out(size, QImage::Format_RGBA8888_Premultiplied);
    out.fill(background);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, board);
    return out;
}

// The claimed tiles turned by a few degrees each about their centres, the ground showing
// where they leave their squares.
QImage withTurnedTiles(const QImage& board, const std::string& roles, const QColor& background) {
    QImage out = board.copy();
    const int tile = board.width() / 5;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 25; ++i) {
        if (roles[static_cast<std::size_t>(i)] != 'g')
            painter.fillRect((i % 5) * tile, (i / 5) * tile, tile, tile, background);
    }
    constexpr double kTurns[] = {4, -3, 5, -5, 3, -4, 2, 4.5};
    for (int i = 0; i < 25; ++i) {
        if (roles[static_cast<std::size_t>(i)] == 'g')
            continue;
        const QImage piece = board.copy((i % 5) * tile, (i / 5) * tile, tile, tile);
        painter.save();
        painter.translate((i % 5) * tile + tile / 2.0, (i / 5) * tile + tile / 2.0);
        painter.rotate(kTurns[i % 8]);
        painter.drawImage(QPointF(-tile / 2.0, -tile / 2.0), piece);
        painter.restore();
    }
    return out;
}

// Tiles lifted into the word row: their squares in the board show the ground, and the tiles
// stand in a row above the board, a little smaller.
QImage composing(QImage screen, QRect board, std::initializer_list<int> lifted,
                 const QColor& background) {
    const QImage before = screen.copy(board);
    const int tile = board.width() / 5;
    const int small = tile * 4 / 5;
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = board.center().x() - static_cast<int>(lifted.size()) * small / 2;
    const int y = std::max(0, board.top() - small - tile / 3);
    for (const int i : lifted) {
        painter.fillRect(board.left() + (i % 5) * tile, board.top() + (i / 5) * tile, tile, tile,
                         background);
        painter.drawImage(QRect(x, y, small, small),
                          before.copy((i % 5) * tile, (i / 5) * tile, tile, tile));
        x += small;
    }
    return screen;
}

struct Kind {
    const char* name;
    Source source;
    QImage (*make)(const QImage& board, const QColor& background, const std::string& roles);
    BoardStatus status;
};
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

constexpr Source kContrastPhone{"devices/device-750x1334-03.png", {0, 584, 750, 750}};
constexpr Source kPopPhone{"devices/device-750x1334-07.png", {0, 584, 750, 750}};
constexpr Source kPopOldPhone{"themes/theme-640x1136-03.png", {0, 496, 640, 640}};
constexpr Source kDefaultPhone{"default-640x1136-01.png", {0, 496, 640, 640}};
constexpr Source kDefaultTablet{"devices/device-1536x2048-01.png", {198, 708, 1140, 1140}};
constexpr Source kDarkTablet{"devices/device-1536x2048-02.png", {198, 708, 1140, 1140}};

QImage tallPhone(const QImage& board, const QColor& background, const QColor& ink,
                 const QColor& band) {
    QImage out = onScreenAt(board, background, {1125, 2436}, {0, 1179, 1125, 1125});
    paintPhoneChrome(out, 1179, 1125, ink, band);
    return out;
}

// A band of another colour across the screen at top, height tall.
QImage withBand(QImage screen, int top, int height, const QColor& band) {
    QPainter painter(&screen);
    painter.fillRect(0, top, screen.width(), height, band);
    return screen;
}

const QColor kContrastBand{230, 230, 230};
const QColor kDarkBand{70, 70, 70};

const Kind kKinds[] = {
    {"ContrastOnATallPhone", kContrastPhone,
     [](const QImage& b, const QColor& g, const std::string&) {
         return tallPhone(b, g, Qt::black, kContrastBand);
     },
     BoardStatus::Read},
    {"ContrastOnATallPhoneJpeg", kContrastPhone,
     [](const QImage& b, const QColor& g, const std::string&) {
         return resaved(tallPhone(b, g, Qt::black, kContrastBand), 80);
     },
     BoardStatus::Read},
    {"PopWithTurnedTilesOnATallPhone", kPopOldPhone,
     [](const QImage& b, const QColor& g, const std::string& roles) {
         return tallPhone(withTurnedTiles(b, roles, g), g, Qt::white, kDarkBand);
     },
     BoardStatus::Read},
    {"CroppedToTheBoard", kDefaultPhone,
     [](const QImage& b, const QColor&, const std::string&) { return b; }, BoardStatus::Read},
    {"CroppedToAPopBoard", kPopPhone,
     [](const QImage& b, const QColor&, const std::string&) { return b; }, BoardStatus::Read},
    {"CroppedToADarkTabletBoard", kDarkTablet,
     [](const QImage& b, const QColor&, const std::string&) { return b; }, BoardStatus::Read},
    {"CroppedToAContrastBoardShrunk", kContrastPhone,
     [](const QImage& b, const QColor&, const std::string&) {
         return resaved(b.scaled(500, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 85);
     },
     BoardStatus::Read},
    {"TabletWithABandOverItsSides", kDefaultTablet,
     [](const QImage& b, const QColor& g, const std::string&) {
         return withBand(onScreenAt(b, g, {1536, 2048}, {198, 708, 1140, 1140}), 100, 500,
                         QColor(200, 200, 200));
     },
     BoardStatus::Read},
    {"LandscapeTabletBelowAHeader", kDarkTablet,
     [](const QImage& b, const QColor& g, const std::string&) {
         return withBand(onScreenAt(b, g, {2048, 1536}, {454, 300, 1140, 1140}), 60, 220,
                         kDarkBand);
     },
     BoardStatus::Read},
    {"LandscapeTabletComposingBelowAHeader", kDefaultTablet,
     [](const QImage& b, const QColor& g, const std::string&) {
         const QRect at{454, 330, 1140, 1140};
         return composing(withBand(onScreenAt(b, g, {2048, 1536}, at), 40, 260, Qt::white), at,
                          {5, 6, 7, 13}, g);
     },
     BoardStatus::Composing},
    {"LandscapeTabletComposingAtTheSides", kDarkTablet,
     [](const QImage& b, const QColor& g, const std::string&) {
         const QRect at{454, 300, 1140, 1140};
         return composing(onScreenAt(b, g, {2048, 1536}, at), at, {0, 10, 14, 24}, g);
     },
     BoardStatus::Composing},
};

class KindsKeptAside : public ::testing::TestWithParam<Kind> {};

TEST_P(KindsKeptAside, ReadLikeTheirSource) {
    const Kind& kind = GetParam();
    Shot source;
    for (const Shot& shot : loadShots()) {
        if (shot.file == kind.source.file)
            source = shot;
    }
    ASSERT_FALSE(source.file.empty()) << kind.source.file;
    const QImage screen = loaded(source);
    const QImage made =
        kind.make(screen.copy(kind.source.board), screen.pixelColor(1, 1), source.roles)
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const Board read = readBoardGeneral(viewOf(made));
    ASSERT_EQ(read.status, kind.status) << read.reason;
    if (kind.status == BoardStatus::Read) {
        EXPECT_EQ(lettersOf(read), source.letters);
        EXPECT_EQ(rolesOf(read), source.roles);
        EXPECT_EQ(protectionOf(read), protectionOfRoles(source.roles));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, KindsKeptAside, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vellicor::reading
