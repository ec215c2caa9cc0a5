// The results as moves: each row's position after the move, and the tiles of the row the player
// looks at (hovered, or selected with the arrow keys) outlined on the board in word order, the
// board itself after the move on request (Shift held, or View > Show Board After Move); a click
// or Enter still plays the word.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "app_test_support.h"
#include "board_view.h"
#include "main_window.h"
#include "results_model.h"

namespace vellicor::test {
namespace {

// kBoard's letters and owners, but for the D: the opponent's protected red is a colour the
// default reader does not place, and one such tile leaves the whole board without owners.
const PaintedBoard kOwnedBoard{kBoard.letters, QStringLiteral("rgbgr/grbbg/Bgrbb/bbgrb/bbbbg")};

// The tiles of each word, in word order: every letter here has one copy only.
const std::vector<int> kGlib{6, 12, 11, 9};
const std::vector<int> kCog{0, 5, 6};

class MoveRows : public ::testing::Test {
  protected:
    void SetUp() override {
        workspace_.writeWords(kWords);
        workspace_.addPicture(QStringLiteral("IMG_0001.PNG"), paintedScreenshot(kOwnedBoard));
        app_ = std::make_unique<RunningApp>(settingsFor(workspace_));
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForFetches(1));
        ASSERT_TRUE(app_->game().session().knowsOwners()) << "the default colours tell the owners";
    }

    BoardView& board() { return *app_->window().boardView(); }
    ResultsTableView& table() { return *app_->window().tableView(); }
    ResultsModel& model() { return *app_->window().resultsModel(); }

    int rowOf(const QString& word) {
        for (int row = 0; row < model().rowCount(); ++row) {
            if (model().index(row, ResultsModel::kWordColumn).data().toString() == word)
                return row;
        }
        ADD_FAILURE() << word.toStdString() << " is not listed";
        return -1;
    }

    void hover(int row) {
        // In the phone's frame the list shows a few rows at once.
        table().scrollTo(model().index(row, ResultsModel::kWordColumn));
        QTest::mouseMove(
            table().viewport(),
            table().visualRect(model().index(row, ResultsModel::kWordColumn)).center());
        QCoreApplication::processEvents();
    }

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;
};

TEST_F(MoveRows, RowShowsTheTilesEachSideHoldsAfterTheMove) {
    // Before: the player holds 13 tiles, the opponent 5. "glib" takes two of the opponent's and
    // two unclaimed tiles.
    const QString glib =
        model().index(rowOf("glib"), ResultsModel::kPositionColumn).data().toString();
    EXPECT_EQ(glib, QStringLiteral("17 \u2013 3"));
    EXPECT_FALSE(table().isColumnHidden(ResultsModel::kPositionColumn));
}

TEST_F(MoveRows, HoverAndSelectionOutlineTheMovesTilesInWordOrder) {
    table().setFocus();
    hover(rowOf("glib"));
    EXPECT_EQ(board().outlinedTiles(), kGlib);
    hover(rowOf("cog"));
    EXPECT_EQ(board().outlinedTiles(), kCog);

    // The outline is drawn on the outlined tiles only: the top edge of tile 6 (row 1, column 1)
    // turns the outline's colour; tile 24's stays the tile's own.
    const QImage drawn = board().grab().toImage();
    const QColor outline(255, 176, 0);
    EXPECT_EQ(QColor(drawn.pixel(64 + 32, 64 + 4)), outline);
    EXPECT_NE(QColor(drawn.pixel(4 * 64 + 32, 4 * 64 + 4)), outline);

    // The mouse leaves for the board: nothing is looked at any more.
    QTest::mouseMove(&board(), QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(board().outlinedTiles().empty());

    // The arrow keys move the selection, and the outline follows it.
    const int cats = rowOf("cats");
    ASSERT_GT(cats, 0) << "a better move comes before cats";
    table().setCurrentIndex(model().index(cats - 1, 0));
    QTest::keyClick(&table(), Qt::Key_Down);
    const int selected = table().currentIndex().row();
    const QString word = model().index(selected, 0).data().toString();
    ASSERT_EQ(word, QStringLiteral("cats"));
    EXPECT_EQ(board().outlinedTiles(), (std::vector<int>{0, 1, 2, 3}));

    // Enter still plays the word: its row goes (with the other "cats" and the prefix "cat", which
    // the game refuses now), and so does the outline of the played move.
    const int rows = model().rowCount();
    QTest::keyClick(&table(), Qt::Key_Return);
    EXPECT_EQ(model().rowCount(), rows - 3);
    EXPECT_EQ(app_->game().playedEntries().back(), QStringLiteral("CATS, you (clicked)"));
    EXPECT_TRUE(board().outlinedTiles().empty());

    // A click plays the hovered word, and the row now under the mouse shows its own move.
    const std::vector<int> ab{1, 9};
    const int abRow = rowOf("ab");
    hover(abRow);
    EXPECT_EQ(board().outlinedTiles(), ab);
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {},
                      table().visualRect(model().index(abRow, 0)).center());
    EXPECT_EQ(app_->game().playedEntries().back(), QStringLiteral("AB, you (clicked)"));
    EXPECT_NE(board().outlinedTiles(), ab);
}

// The fills of the board view's tiles, in board order.
std::vector<std::optional<Color>> fillsOf(const BoardLook& look) {
    std::vector<std::optional<Color>> fills;
    for (const TileLook& tile : look.tiles)
        fills.push_back(tile.fill);
    return fills;
}

TEST_F(MoveRows, ShiftOrTheViewToggleShowsTheBoardAfterTheMoveLookedAt) {
    const std::vector<std::optional<Color>> before = fillsOf(board().look());
    // The board's own blues: A3 (T) is the player's open tile, C1 (N) a protected one.
    const std::vector<std::optional<Color>> blues{before[2], before[10]};
    const auto isBlue = [&](int tile) {
        return std::find(blues.begin(), blues.end(), fillsOf(board().look())[tile]) != blues.end();
    };
    table().setFocus();
    hover(rowOf("glib"));
    EXPECT_EQ(fillsOf(board().look()), before) << "only the tiles are outlined";

    // Held Shift: glib's tiles turn the player's (two of the opponent's, two unclaimed), the
    // others stay as they were, and the outline stays.
    QTest::keyPress(&table(), Qt::Key_Shift);
    for (const int tile : kGlib)
        EXPECT_TRUE(isBlue(tile)) << tileName(tile);
    const std::vector<std::optional<Color>> after = fillsOf(board().look());
    for (const int tile : {0, 3, 4, 14, 19, 24})
        EXPECT_EQ(after[tile], before[tile]) << tileName(tile);
    EXPECT_EQ(board().outlinedTiles(), kGlib);
    QTest::keyRelease(&table(), Qt::Key_Shift);
    EXPECT_EQ(fillsOf(board().look()), before);

    // The toggle shows every row looked at that way: cog takes the opponent's C (A1).
    QAction* toggle = app_->window().boardAfterMoveAction();
    ASSERT_TRUE(app_->press(toggle->shortcut()));
    EXPECT_TRUE(toggle->isChecked());
    hover(rowOf("cog"));
    EXPECT_TRUE(isBlue(0));
    EXPECT_EQ(board().outlinedTiles(), kCog);
    // Nothing looked at: the board as it is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(table().viewport(), &leave);
    EXPECT_EQ(fillsOf(board().look()), before);

    // A row played: the board shown is the one read, not the move's.
    const int cog = rowOf("cog");
    hover(cog);
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {},
                      table().visualRect(model().index(cog, 0)).center());
    ASSERT_EQ(app_->game().playedEntries().back(), QStringLiteral("COG, you (clicked)"));
    QCoreApplication::sendEvent(table().viewport(), &leave);
    EXPECT_EQ(fillsOf(board().look()), before);
}

}  // namespace
}  // namespace vellicor::test
