// The board view on its own and the loading alert over the window: the alert's life, the drawing
// of what each tile holds over the view's background at the phone's size and larger, the
// keyboard's way to a tile, and a controller destroyed while its dictionary is still loading.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include "app_test_support.h"
#include "board_view.h"
#include "game_controller.h"
#include "loading_alert.h"
#include "tile_font.h"
#include "vellicor/platform/resources.h"

namespace vellicor::test {
namespace {

TEST(LoadingAlert, BlocksUntilTheLoadEndsEvenWithoutABoard) {
    Workspace workspace;
    workspace.writeWords(kWords);
    RunningApp app(settingsFor(workspace));

    QDialog* alert = app.window().loadingAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Loading Dictionary"));
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QApplication::activeModalWidget(), alert);
    EXPECT_TRUE(alert->findChildren<QAbstractButton*>().isEmpty());
    const QLabel* message = alert->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().isEmpty());
    const QProgressBar* busy = alert->findChild<QProgressBar*>();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->minimum(), 0);
    EXPECT_EQ(busy->maximum(), 0);
    // Escape does not take it down: it has no buttons.
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_TRUE(alert->isVisible());

    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    EXPECT_FALSE(app.game().session().board());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A board arriving afterwards is searched; the alert does not come back.
    workspace.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    ASSERT_TRUE(app.activate());
    EXPECT_FALSE(app.rows().isEmpty());
    EXPECT_FALSE(alert->isVisible());
}

bool isDark(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

int darkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += isDark(image.pixel(x, y));
    }
    return dark;
}

struct LookCase {
    const char* what;
    int colors;   // tiles 0 .. colors-1 get red
    int letters;  // tiles 0 .. letters-1 get a W
    int side;     // the view's size
};
void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.what;
}

class BoardLookDrawn : public ::testing::TestWithParam<LookCase> {};

TEST_P(BoardLookDrawn, DrawsWhatEachTileHoldsOverTheBackground) {
    const LookCase& c = GetParam();
    QWidget window;
    window.resize(c.side, c.side);
    BoardView view(tileFont(resourcesFolder()), &window);
    view.setGeometry(0, 0, c.side, c.side);
    window.show();
    BoardLook look;
    look.present = true;
    look.background = Color{0, 0, 1, 1};
    for (int tile = 0; tile < 25; ++tile) {
        TileLook& shown = look.tiles[static_cast<std::size_t>(tile)];
        if (tile < c.colors)
            shown.fill = Color{1, 0, 0, 1};
        if (tile < c.letters)
            shown.letter = 'W';
    }
    view.setLook(look);
    const QImage drawn = view.grab().toImage();
    ASSERT_EQ(drawn.size(), QSize(c.side, c.side));

    const int square = c.side / 5;
    for (int tile = 0; tile < 25; ++tile) {
        SCOPED_TRACE(tile);
        const QRect area(square * (tile % 5), square * (tile / 5), square, square);
        // A corner that no letter reaches shows the fill, or the view's background without one.
        const QColor corner(drawn.pixel(area.topLeft() + QPoint(3, 3)));
        EXPECT_EQ(corner, tile < c.colors ? QColor(255, 0, 0) : QColor(0, 0, 255));
        const int dark = darkPixels(drawn, area.adjusted(2, 2, -2, -2));
        if (tile < c.letters) {
            EXPECT_GT(dark, 40 * (c.side / 320) * (c.side / 320));
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, BoardLookDrawn,
                         ::testing::Values(LookCase{"LettersWithoutColours", 2, 4, 320},
                                           LookCase{"ColoursWithoutLetters", 4, 2, 320},
                                           LookCase{"NothingYet", 0, 0, 320},
                                           LookCase{"TwiceThePhonesSize", 3, 5, 640}),
                         [](const auto& test) { return std::string(test.param.what); });

// A click on a grown board picks the tile under the pointer; the arrow keys pick tiles too; the
// letter typed then leaves as a correction of that tile.
TEST(BoardInput, ClicksAndKeysPickTheTileUnderThemAtAnySize) {
    QWidget window;
    window.resize(500, 500);
    BoardView view(tileFont(resourcesFolder()), &window);
    view.setGeometry(0, 0, 500, 500);
    window.show();
    BoardLook look;
    look.present = true;
    view.setLook(look);
    QSignalSpy typed(&view, &BoardView::letterTyped);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100 * 3 + 50, 100 * 1 + 50));
    EXPECT_EQ(view.pendingTile(), std::optional<int>(8));
    QTest::keyClick(&view, Qt::Key_Q);
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toInt(), 8);
    EXPECT_EQ(typed.at(0).at(1).value<char>(), 'Q');
    EXPECT_EQ(view.pendingTile(), std::nullopt);

    // The first arrow lands in the middle; moves stop at the board's edges.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.pendingTile(), std::optional<int>(12));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.pendingTile(), std::optional<int>(2));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.pendingTile(), std::optional<int>(4));
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.pendingTile(), std::nullopt);
    EXPECT_EQ(typed.count(), 1);

    // Before any board, a click picks nothing.
    view.setLook(BoardLook{});
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(view.pendingTile(), std::nullopt);
}

TEST(Controller, ClosingWhileTheDictionaryLoadsIsSafe) {
    // The bundled list takes a while to load; the controller goes at once and its session waits
    // for the loader, and what the loader posted to it must never run.
    int ended = 0;
    QObject observer;
    for (int i = 0; i < 3; ++i) {
        AppSettings settings;
        settings.wordsFolder = resourcesFolder();
        auto controller = std::make_unique<GameController>(settings);
        QObject::connect(controller.get(), &GameController::dictionaryLoadEnded, &observer,
                         [&] { ++ended; });
        controller->loadDictionary();
        controller.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace vellicor::test
