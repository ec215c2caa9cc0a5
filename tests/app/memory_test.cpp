// A game's memory in the running application: played words survive a restart, a data folder that
// cannot be written leaves the helper working and says why, and each new screenshot of a game is
// read for the move that led to it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app_test_support.h"
#include "board_view.h"
#include "game_panel.h"
#include "main_window.h"
#include "results_model.h"

namespace vellicor::test {
namespace {

// kBoard's letters and owners, then the
// opponent's GLIB (I and B taken, G and L already theirs), then the opponent's A and T, which CAT
// (with their C) and ACT both explain.
const PaintedBoard kFirst{QStringLiteral("CATSD/OGERB/NILUM/PHYKW/FVJQX"),
                          QStringLiteral("rgbgr/grbbg/Bgrbb/bbgrb/bbbbg")};
const PaintedBoard kAfterGlib{QStringLiteral("CATSD/OGERB/NILUM/PHYKW/FVJQX"),
                              QStringLiteral("rgbgr/grbbr/Brrbb/bbgrb/bbbbg")};
const PaintedBoard kAfterAct{QStringLiteral("CATSD/OGERB/NILUM/PHYKW/FVJQX"),
                             QStringLiteral("rrrgr/grbbr/Brrbb/bbgrb/bbbbg")};

class GameMemoryApp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        workspace_.writeWords(kWords + QStringList{QStringLiteral("act")});
        workspace_.addPicture(QStringLiteral("IMG_0001.PNG"), paintedScreenshot(kFirst));
        settings_ = settingsFor(workspace_);
        settings_.gamesFolder = data_.filePath(QStringLiteral("games"));
    }

    std::unique_ptr<RunningApp> launch() {
        auto app = std::make_unique<RunningApp>(settings_);
        EXPECT_TRUE(app->waitForDictionary());
        EXPECT_TRUE(app->waitForFetches(1));
        return app;
    }
    static void click(RunningApp& app, const QString& row) {
        const QStringList rows = app.rows();
        const int at = static_cast<int>(rows.indexOf(row));
        ASSERT_GE(at, 0) << row.toStdString();
        ResultsTableView* table = app.window().tableView();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(app.window().resultsModel()->index(at, 0)).center());
    }
    static GamePanel& panel(RunningApp& app) { return *app.window().gamePanel(); }

    Workspace workspace_;
    QTemporaryDir data_;
    AppSettings settings_;
};

const QStringList kAllRows{QStringLiteral("glib 6"), QStringLiteral("cats 4"),
                           QStringLiteral("cats 4"), QStringLiteral("cog 5"),
                           QStringLiteral("cat 3"),  QStringLiteral("act 3"),
                           QStringLiteral("ab 2")};

TEST_F(GameMemoryApp, PlayedWordsSurviveARestartAndUndoToo) {
    {
        const auto app = launch();
        ASSERT_EQ(app->rows(), kAllRows);
        EXPECT_FALSE(QDir(settings_.gamesFolder).exists());  // nothing played, nothing written
        click(*app, QStringLiteral("cats 4"));
        EXPECT_EQ(panel(*app).playedEntries(), QStringList{QStringLiteral("CATS, you (clicked)")});
    }
    EXPECT_EQ(QDir(settings_.gamesFolder).entryList(QDir::Files).size(), 1);
    {
        const auto app = launch();
        EXPECT_EQ(app->rows(), (QStringList{QStringLiteral("glib 6"), QStringLiteral("cog 5"),
                                            QStringLiteral("act 3"), QStringLiteral("ab 2")}));
        EXPECT_EQ(panel(*app).playedEntries(), QStringList{QStringLiteral("CATS, you (clicked)")});
        // Ctrl+Z in the window takes the word back; its rows return with a fresh search.
        QWidget* window = &app->window();
        QApplication::setActiveWindow(window);  // offscreen, nothing else makes it active
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatience));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(panel(*app).playedEntries().isEmpty());
        EXPECT_EQ(app->rows(), kAllRows);
    }
    const auto app = launch();
    EXPECT_EQ(app->rows(), kAllRows);
}

TEST_F(GameMemoryApp, ADataFolderThatCannotBeWrittenLeavesTheHelperWorkingAndSaysWhy) {
    QFile blocker(data_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings_.gamesFolder = data_.filePath(QStringLiteral("blocked/games"));
    const auto app = launch();
    click(*app, QStringLiteral("glib 6"));
    EXPECT_FALSE(app->rows().contains(QStringLiteral("glib 6")));
    const QString line = panel(*app).line()->text();
    EXPECT_TRUE(line.contains(QStringLiteral("cannot be remembered"))) << line.toStdString();
    EXPECT_TRUE(line.contains(settings_.gamesFolder)) << line.toStdString();
    EXPECT_TRUE(panel(*app).isVisible());
    // The table makes room for the strip: no row lies under it.
    EXPECT_LT(app->window().tableView()->geometry().bottom(), panel(*app).geometry().top());
    EXPECT_EQ(app->window().tableView()->parentWidget(), panel(*app).parentWidget());
}

TEST_F(GameMemoryApp, EachNewScreenshotOfTheGameIsReadForTheMove) {
    const auto app = launch();
    EXPECT_TRUE(panel(*app).line()->text().isEmpty());

    workspace_.addPicture(QStringLiteral("IMG_0002.PNG"), paintedScreenshot(kAfterGlib));
    ASSERT_TRUE(app->activate());
    EXPECT_EQ(panel(*app).line()->text(), QStringLiteral("The opponent played GLIB."));
    EXPECT_FALSE(app->rows().contains(QStringLiteral("glib 6")));
    EXPECT_EQ(panel(*app).playedEntries(),
              QStringList{QStringLiteral("GLIB, opponent (inferred)")});
    // The same picture again says nothing new.
    ASSERT_TRUE(app->activate());
    EXPECT_EQ(panel(*app).line()->text(), QStringLiteral("The opponent played GLIB."));

    workspace_.addPicture(QStringLiteral("IMG_0003.PNG"), paintedScreenshot(kAfterAct));
    ASSERT_TRUE(app->activate());
    QListWidget* choices = panel(*app).choiceList();
    ASSERT_TRUE(choices->isVisible());
    // The opponent moved again while it was the player's turn: a word of the player's that the
    // opponent's C A T took back came between, so the opponent's word is still one of two.
    ASSERT_EQ(choices->count(), 2);
    const QList<QListWidgetItem*> act = choices->findItems(QStringLiteral("ACT"), Qt::MatchExactly);
    ASSERT_EQ(act.size(), 1);
    EXPECT_EQ(choices->findItems(QStringLiteral("CAT"), Qt::MatchExactly).size(), 1);
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {},
                      choices->visualItemRect(act.front()).center());
    EXPECT_FALSE(choices->isVisible());
    EXPECT_EQ(panel(*app).line()->text(), QStringLiteral("The opponent played ACT."));
    EXPECT_EQ(panel(*app).playedEntries(),
              (QStringList{QStringLiteral("GLIB, opponent (inferred)"),
                           QStringLiteral("ACT, opponent (inferred)")}));
    const QString rows = app->rows().join(QLatin1Char(','));
    EXPECT_FALSE(rows.contains(QStringLiteral("act "))) << rows.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("cat "))) << rows.toStdString();

    // The Played menu lists the game's words and takes the last one back.
    QMenu* menu = panel(*app).playedButton()->menu();
    emit menu->aboutToShow();
    QStringList texts;
    QAction* undo = nullptr;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == QStringLiteral("Undo last word"))
            undo = action;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("ACT, opponent (inferred)")));
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(panel(*app).playedEntries(),
              QStringList{QStringLiteral("GLIB, opponent (inferred)")});
    EXPECT_TRUE(app->rows().join(QLatin1Char(',')).contains(QStringLiteral("act ")));

    // Any played word leaves the game from the menu, not only the last one.
    ASSERT_TRUE(app->game().choices().isEmpty());
    emit menu->aboutToShow();
    QAction* glib = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("GLIB, opponent (inferred)"))
            glib = action;
    }
    ASSERT_NE(glib, nullptr);
    ASSERT_TRUE(glib->isEnabled());
    glib->trigger();
    EXPECT_TRUE(panel(*app).playedEntries().isEmpty());
    EXPECT_TRUE(app->rows().join(QLatin1Char(',')).contains(QStringLiteral("glib ")));
}

}  // namespace
}  // namespace vellicor::test
