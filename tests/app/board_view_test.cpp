// The board view on its own: the loading alert's life, the drawing of partial tile records over
// the view's background, and a view destroyed while its dictionary is still loading.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "app_test_support.h"
#include "board_view.h"
#include "tile_font.h"
#include "vellicor/platform/resources.h"

namespace vellicor::test {
namespace {

class BoardViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.resize(320, 320);
        window_.show();
    }

    std::unique_ptr<BoardView> makeView(const QString& words) {
        return std::make_unique<BoardView>(QRect(0, 0, 320, 320), words,
                                           tileFont(resourcesFolder()), &window_);
    }

    QWidget window_;
};

TEST_F(BoardViewTest, LoadingAlertBlocksUntilTheLoadEndsEvenWithoutABoard) {
    Workspace workspace;
    workspace.writeWords(kWords);
    const auto view = makeView(workspace.words());

    QDialog* alert = view->loadingAlert();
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

    ASSERT_TRUE(QTest::qWaitFor([&] { return view->dictionaryLoaded(); }, kPatience));
    EXPECT_FALSE(view->state().loaded());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A board arriving afterwards is searched; the alert does not come back.
    const std::vector<int> values(25, 1);
    const std::vector<Color> colors(25, Color{0.9f, 0.9f, 0.9f, 1});
    const std::vector<std::string> letters{"C", "A", "T", "S", "D", "O", "G", "E", "R",
                                           "B", "N", "I", "L", "U", "M", "P", "H", "Y",
                                           "K", "W", "F", "V", "J", "Q", "X"};
    view->setValueClasses(&values);
    view->setColors(&colors);
    view->setCharacters(&letters);
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(view->resultsModel()->rowCount(), 0);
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

struct PartialBoardCase {
    const char* what;
    int colors;   // tiles 0 .. colors-1 get red
    int letters;  // tiles 0 .. letters-1 get a W
};
void PrintTo(const PartialBoardCase& c, std::ostream* out) {
    *out << c.what;
}

class PartialBoard : public BoardViewTest,
                     public ::testing::WithParamInterface<PartialBoardCase> {};

TEST_P(PartialBoard, DrawsWhatEachTileRecordHoldsOverTheBackground) {
    Workspace workspace;
    workspace.writeWords(kWords);
    const auto view = makeView(workspace.words());
    view->setBackgroundColor(Color{0, 0, 1, 1});
    const std::vector<Color> colors(static_cast<std::size_t>(GetParam().colors), Color{1, 0, 0, 1});
    const std::vector<std::string> letters(static_cast<std::size_t>(GetParam().letters), "W");
    view->setColors(&colors);
    view->setCharacters(&letters);
    const QImage drawn = view->grab().toImage();

    for (int tile = 0; tile < 25; ++tile) {
        SCOPED_TRACE(tile);
        const QRect square(64 * (tile % 5), 64 * (tile / 5), 64, 64);
        // A corner that no letter reaches shows the fill, or the view's background without one.
        const QColor corner(drawn.pixel(square.topLeft() + QPoint(2, 2)));
        EXPECT_EQ(corner, tile < GetParam().colors ? QColor(255, 0, 0) : QColor(0, 0, 255));
        const int dark = darkPixels(drawn, square);
        if (tile < GetParam().letters) {
            EXPECT_GT(dark, 40);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
    // The last tile record is still empty: this is no board, and no search runs.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(view->state().loaded());
}

INSTANTIATE_TEST_SUITE_P(Records, PartialBoard,
                         ::testing::Values(PartialBoardCase{"LettersWithoutColours", 2, 4},
                                           PartialBoardCase{"ColoursWithoutLetters", 4, 2},
                                           PartialBoardCase{"NothingYet", 0, 0}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(BoardViewTest, ClosingWhileTheDictionaryLoadsIsSafe) {
    // The bundled list takes a while to load; the view goes at once and joins its loader, and
    // what the loader posted to it must never run.
    int ended = 0;
    for (int i = 0; i < 3; ++i) {
        auto view = makeView(resourcesFolder());
        QObject::connect(view.get(), &BoardView::dictionaryLoadEnded, &window_, [&] { ++ended; });
        view.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace vellicor::test
