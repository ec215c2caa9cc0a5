// The board as the player sees and mends it: letters that stand out on every fill, a mark on each
// tile read without confidence, a click and a key that correct a tile for the picture it came
// from, and a themed screenshot shown in its own colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "app_test_support.h"
#include "board_view.h"
#include "main_window.h"
#include "tile_font.h"
#include "vellicor/platform/resources.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"

namespace vellicor::test {
namespace {

// Row by row these are the letters of kBoard, so the index is the tile number: tile 0 is C, tile 6
// is G, tile 12 is L and tile 24 is X. All 25 differ.
const std::vector<std::string> kLetters{"C", "A", "T", "S", "D", "O", "G", "E", "R",
                                        "B", "N", "I", "L", "U", "M", "P", "H", "Y",
                                        "K", "W", "F", "V", "J", "Q", "X"};

// Tiles are numbered row by row, five to a row, and the 64-pixel side holds only for a view 320
// pixels square. Tile 6 lies at column 6 % 5 = 1 and row 6 / 5 = 1, so its square starts at (64,
// 64).
QRect tileSquare(int tile) {
    return {64 * (tile % 5), 64 * (tile / 5), 64, 64};
}

// The plain mean of the three channels, 0 to 255, which lets fills of different hues be compared
// with their letters by a single number.
int lightness(QRgb pixel) {
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

// Pixels of area that differ clearly from fill, split by whether they are lighter or darker.
struct Ink {
    int lighter = 0;
    int darker = 0;
};
// Takes the fill's lightness as the base and counts only pixels more than 60 away, so faint
// smoothing at a letter's edge counts as neither. For the OpponentProtected fill the base is (255
// + 36 + 27) / 3 = 106: pixels from 167 up are lighter, pixels up to 45 are darker.
Ink inkOn(const QImage& image, const QRect& area, const QColor& fill) {
    Ink ink;
    const int base = lightness(fill.rgb());
    // QRect's bottom() and right() are the last row and column inside the area, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int value = lightness(image.pixel(x, y));
            ink.lighter += value > base + 60;
            ink.darker += value < base - 60;
        }
    }
    return ink;
}

class BoardViewFixture : public ::testing::Test {
  protected:
    // The view fills a 320-pixel window so that each tile is the 64-pixel square tileSquare
    // assumes. It is made before the window is shown, because a child added to a window already
    // visible would stay hidden until shown itself.
    void SetUp() override {
        window_.resize(320, 320);
        view_ = std::make_unique<BoardView>(tileFont(resourcesFolder()), &window_);
        view_->setGeometry(0, 0, 320, 320);
        window_.show();
    }

    // Bit n of unsure marks tile n: 1u << 6 | 1u << 18 marks tiles 6 and 18. The look is built
    // afresh on each call, so a mark left out of the mask is gone from the view afterwards.
    void showBoard(const Color& fill, std::uint32_t unsure = 0) {
        BoardLook look;
        look.present = true;
        for (int tile = 0; tile < 25; ++tile) {
            TileLook& shown = look.tiles[static_cast<std::size_t>(tile)];
            shown.letter = kLetters[static_cast<std::size_t>(tile)].front();
            shown.fill = fill;
            // The shift binds tighter than the &, so this tests the tile's own bit; the 25 tiles
            // fit in the 32 bits.
            shown.unsure = (unsure >> tile & 1u) != 0;
        }
        view_->setLook(look);
    }

    QWidget window_;
    // Declared after window_ so that it is destroyed first: the view then takes itself off its
    // parent. In the other order the window would delete its child and this pointer would delete
    // it a second time.
    std::unique_ptr<BoardView> view_;
};

// One fill and the side its letters must fall on: lightLetters means lighter than the fill,
// otherwise darker.
struct FillCase {
    const char* what;
    Color fill;
    bool lightLetters;
};
// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of its
// raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) {
    *out << c.what;
}

class LetterColour : public BoardViewFixture, public ::testing::WithParamInterface<FillCase> {};

// Draws the board with no tile unsure, since a mark inside the square would be counted as ink, and
// samples the first, middle and last tiles (C, L and X).
TEST_P(LetterColour, ContrastsWithTheFill) {
    const FillCase& c = GetParam();
    showBoard(c.fill);
    const QImage drawn = view_->grab().toImage();
    const QColor fill = QColor::fromRgbF(c.fill.red, c.fill.green, c.fill.blue);
    for (const int tile : {0, 12, 24}) {
        SCOPED_TRACE(tile);
        const Ink ink = inkOn(drawn, tileSquare(tile), fill);
        // A letter must leave more than 40 clearly contrasting pixels of the square's 4096, and
        // none on the opposite side of the fill.
        EXPECT_GT(c.lightLetters ? ink.lighter : ink.darker, 40);
        EXPECT_EQ(c.lightLetters ? ink.darker : ink.lighter, 0);
    }
}

// The last argument turns each case's name into part of the test's name, so what must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, LetterColour,
    ::testing::Values(FillCase{"DarkThemeGrey", {0.16f, 0.17f, 0.2f, 1}, true},
                      FillCase{"DeepGreen", {0.1f, 0.35f, 0.15f, 1}, true},
                      FillCase{"Unclaimed", {0.913725f, 0.909804f, 0.894118f, 1}, false},
                      FillCase{"PlayerProtected", {0.0f, 0.635294f, 0.992157f, 1}, false},
                      FillCase{"OpponentProtected", {1.0f, 36 / 255.0f, 27 / 255.0f, 1}, false}),
    [](const auto& test) { return std::string(test.param.what); });

// The ring just inside a tile's edge, where neither its letter nor its neighbours reach.
int marked(const QImage& image, int tile, const QColor& fill) {
    // Counts over a band six pixels wide along all four sides, 64 * 64 - 52 * 52 = 1392 pixels for
    // a tile.
    const QRect square = tileSquare(tile);
    int differing = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const bool ring = x - square.left() < 6 || square.right() - x < 6 ||
                              y - square.top() < 6 || square.bottom() - y < 6;
            // Unlike inkOn this has no tolerance: one step of one channel away from the fill
            // counts, so a result of 0 means that the ring is exactly the fill.
            differing += ring && image.pixel(x, y) != fill.rgb();
        }
    }
    return differing;
}

TEST_F(BoardViewFixture, MarksTheUnsureTilesAndSendsTheLetterTyped) {
    const Color fill{0.913725f, 0.909804f, 0.894118f, 1};
    const QColor qfill = QColor::fromRgbF(fill.red, fill.green, fill.blue);
    showBoard(fill, 1u << 6 | 1u << 18);
    QImage drawn = view_->grab().toImage();
    for (int tile = 0; tile < 25; ++tile) {
        SCOPED_TRACE(tile);
        const bool unsure = tile == 6 || tile == 18;
        if (unsure)
            EXPECT_GT(marked(drawn, tile, qfill), 60);
        else
            EXPECT_EQ(marked(drawn, tile, qfill), 0);
    }

    // Hovering says what the mark means, over a marked tile only.
    const auto hover = [&](int tile) {
        const QPoint at = tileSquare(tile).center();
        QHelpEvent help(QEvent::ToolTip, at, view_->mapToGlobal(at));
        QApplication::sendEvent(view_.get(), &help);
    };
    // A tip goes after a short fade, which a busy machine may draw out: waited for, not timed.
    const auto noTip = [] {
        return QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kPatience);
    };
    hover(6);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString::fromLatin1(BoardView::kUnsureTip));
    hover(7);
    EXPECT_TRUE(noTip());

    // The player's letter leaves as a correction of the tile; once the board comes back with it
    // sure, its mark goes and the other stays.
    QSignalSpy typed(view_.get(), &BoardView::letterTyped);
    QTest::mouseClick(view_.get(), Qt::LeftButton, {}, tileSquare(6).center());
    QTest::keyClick(view_.get(), Qt::Key_Q);
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toInt(), 6);
    EXPECT_EQ(typed.at(0).at(1).value<char>(), 'Q');
    showBoard(fill, 1u << 18);
    drawn = view_->grab().toImage();
    EXPECT_EQ(marked(drawn, 6, qfill), 0);
    EXPECT_GT(marked(drawn, 18, qfill), 60);
    hover(6);
    EXPECT_TRUE(noTip());

    // A new board brings its own marks only.
    showBoard(fill);
    EXPECT_EQ(marked(view_->grab().toImage(), 18, qfill), 0);
}

// kBoard's G (tile 6) makes glib and cog; an X there spells neither.
const QStringList kRanked{QStringLiteral("glib 6"), QStringLiteral("cats 4"),
                          QStringLiteral("cats 4"), QStringLiteral("cog 5"),
                          QStringLiteral("cat 3"),  QStringLiteral("ab 2")};
const QStringList kWithX{QStringLiteral("cats 4"), QStringLiteral("cats 4"),
                         QStringLiteral("cat 3"), QStringLiteral("ab 2")};

// What the album brings: nothing, the same picture again (each activation reads it, the click
// into an inactive window too), or a new picture of the same board.
enum class Arrival { Nothing, SamePicture, NewPicture };

// The fields follow the order in which the test uses them: click, beforeKeys, keys, afterKeys,
// then letter and rows as the expected end. rows points at kRanked or kWithX, which live as long
// as the program.
struct CorrectionCase {
    const char* what;
    Arrival beforeKeys;  // between the click on tile 6 and the keys
    QList<int> keys;
    Arrival afterKeys;
    char letter;  // tile 6 at the end
    const QStringList* rows;
};
void PrintTo(const CorrectionCase& c, std::ostream* out) {
    *out << c.what;
}

class Correction : public ::testing::TestWithParam<CorrectionCase> {};

// Runs the whole application on one picture, picks tile 6 by a click, lets the album bring
// something before and after the keys, and compares the final letter and word list.
TEST_P(Correction, ClickAndKeyPutTheLetterForThatPictureAndTheListFollows) {
    const CorrectionCase& c = GetParam();
    Workspace workspace;
    workspace.writeWords(kWords);
    workspace.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    RunningApp app(settingsFor(workspace));
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    // Fixes the starting list, so that a difference at the end comes from the steps in between.
    ASSERT_EQ(app.rows(), kRanked);
    // The new picture shows the same board, so a G and the full list at the end can only mean that
    // the correction was dropped or never made. Nothing returns true without activating; the other
    // two arrivals fetch once more.
    const auto arrive = [&](Arrival arrival) {
        if (arrival == Arrival::NewPicture)
            workspace.addPicture(QStringLiteral("b.png"), paintedScreenshot(kBoard));
        return arrival == Arrival::Nothing || app.activate();
    };

    BoardView* view = app.window().boardView();
    QTest::mouseClick(view, Qt::LeftButton, {}, tileSquare(6).center());
    EXPECT_EQ(view->pendingTile(), std::optional<int>(6));
    ASSERT_TRUE(arrive(c.beforeKeys));
    for (const int key : c.keys)
        QTest::keyClick(view, static_cast<Qt::Key>(key));
    // Holds in every case: a letter uses up the wait, Escape cancels it, and a new picture ends it
    // before the keys come. The 5 alone would leave it open, but X follows.
    EXPECT_EQ(view->pendingTile(), std::nullopt);
    ASSERT_TRUE(arrive(c.afterKeys));
    EXPECT_EQ(app.game().session().letter(6), c.letter);
    EXPECT_EQ(app.rows(), *c.rows);
}

// X stays on tile 6 only if it is typed while the tile is waiting and no new picture comes
// afterwards. After Escape or a new picture the X finds no waiting tile, and the G remains.
INSTANTIATE_TEST_SUITE_P(
    Keys, Correction,
    ::testing::Values(
        CorrectionCase{"Letter", Arrival::Nothing, {Qt::Key_X}, Arrival::Nothing, 'X', &kWithX},
        CorrectionCase{"EscapeCancels",
                       Arrival::Nothing,
                       {Qt::Key_Escape, Qt::Key_X},
                       Arrival::Nothing,
                       'G',
                       &kRanked},
        CorrectionCase{"NotALetterWaitsForOne",
                       Arrival::Nothing,
                       {Qt::Key_5, Qt::Key_X},
                       Arrival::Nothing,
                       'X',
                       &kWithX},
        CorrectionCase{"WaitOutlastsTheSamePicture",
                       Arrival::SamePicture,
                       {Qt::Key_X},
                       Arrival::Nothing,
                       'X',
                       &kWithX},
        CorrectionCase{"NewPictureEndsTheWait",
                       Arrival::NewPicture,
                       {Qt::Key_X},
                       Arrival::Nothing,
                       'G',
                       &kRanked},
        CorrectionCase{"SamePictureKeepsIt",
                       Arrival::Nothing,
                       {Qt::Key_X},
                       Arrival::SamePicture,
                       'X',
                       &kWithX},
        CorrectionCase{"NewPictureDropsIt",
                       Arrival::Nothing,
                       {Qt::Key_X},
                       Arrival::NewPicture,
                       'G',
                       &kRanked}),
    [](const auto& test) { return std::string(test.param.what); });

// Reads the screenshot directly for the expected letters, fills and confidence, then lets the
// application read a copy from its album and compares what it holds and draws with that reading.
TEST(ThemedScreenshot, IsShownInItsOwnFillsWithLettersThatStandOut) {
    if (std::string_view(VELLICOR_SCREENS_DIR).empty())
        GTEST_SKIP() << "no folder of real screenshots configured";
    // A dark theme on a newer phone's size.
    const QString path = QStringLiteral(VELLICOR_SCREENS_DIR "/devices/device-750x1334-02.png");
    const ScreenshotFile file = readScreenshot(path, {}, SizePolicy::AnySize);
    ASSERT_EQ(file.status, ScreenshotFile::Status::Accepted) << file.error.toStdString();
    const reading::Board board =
        reading::readBoard(viewOf(file.image), {}, reading::ReaderChoice::Auto);
    ASSERT_TRUE(board.read()) << board.reason;

    Workspace workspace;
    workspace.writeWords(kWords);
    workspace.addPicture(QStringLiteral("dark.png"), file.image);
    AppSettings settings = settingsFor(workspace);
    // Reader and size policy must match the direct reading above, or the two boards could differ
    // for reasons unrelated to the view.
    settings.reader = reading::ReaderChoice::Auto;
    settings.sizePolicy = SizePolicy::AnySize;
    RunningApp app(settings);
    ASSERT_TRUE(app.waitForFetches(1));
    BoardView* view = app.window().boardView();
    ASSERT_TRUE(app.game().session().board());
    const QImage drawn = view->grab().toImage();
    int lightLetters = 0;
    for (int tile = 0; tile < 25; ++tile) {
        SCOPED_TRACE(tile);
        const reading::Tile& read = board.tiles[static_cast<std::size_t>(tile)];
        EXPECT_EQ(app.game().session().letter(tile), read.letter);
        // The view's mark is the reverse of the reader's confidence, tile by tile.
        EXPECT_EQ(view->look().tiles[static_cast<std::size_t>(tile)].unsure, !read.confident);
        const QColor fill = QColor::fromRgbF(read.fill.red, read.fill.green, read.fill.blue);
        // Inside the frames a protected or unsure tile gets, above its letter.
        EXPECT_EQ(drawn.pixel(tileSquare(tile).topLeft() + QPoint(8, 8)), fill.rgb());
        // The view's own choice of letter colour for this fill decides on which side of it the ink
        // is looked for.
        const bool light = BoardView::letterColorFor(read.fill) == QColor(Qt::white);
        lightLetters += light;
        // Leaves out eight pixels on every side, so a 48-pixel square remains and a frame cannot
        // pass for the letter.
        const Ink ink = inkOn(drawn, tileSquare(tile).adjusted(8, 8, -8, -8), fill);
        EXPECT_GT(light ? ink.lighter : ink.darker, 40);
    }
    // Without this the loop would also pass on a screenshot whose letters all came out dark.
    EXPECT_GT(lightLetters, 0);  // the dark theme's unclaimed tiles are dark
}

}  // namespace
}  // namespace vellicor::test
