/*
 * Drives a running helper the way a player would and reads back what its window says. A test
 * starts the app, lands painted screenshots or switches windows, then clicks rows, choices and
 * menu entries. Steps that take time poll the state they are meant to change, within kPatience,
 * and report false when it does not change. Everything after launch goes through app_, so start or
 * launch has to come first. Counts such as ended fetches and played entries are read before an
 * action, so that the wait afterwards sees only its effect.
 */
#include "game_flow_support.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "game_panel.h"
#include "main_window.h"
#include "picture_feed.h"
#include "results_model.h"

namespace vellicor::test {

// Finds each letter, upper-cased, at its first place in letters and sets that tile's bit: "cats"
// on kFlowLetters gives tiles 0, 1, 2 and 3. A letter used twice in word sets the same bit twice,
// so it counts as one tile.
TileMask tilesOf(std::string_view word, const QString& letters) {
    TileMask tiles = 0;
    for (const char letter : word) {
        const qsizetype tile = letters.indexOf(QChar(letter).toUpper());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The missing letter is left out of the mask and the loop goes on.
        EXPECT_GE(tile, 0) << word << " on " << letters.toStdString();
        if (tile >= 0)
            tiles |= tileBit(static_cast<int>(tile));
    }
    return tiles;
}

Position after(const Position& position, Side side, std::string_view word, const QString& letters) {
    return play(position, side, tilesOf(word, letters));
}

PaintedBoard boardAt(const Position& position, const QString& letters) {
    return {letters, QString::fromStdString(roleCodes(position))};
}

QString gameOverLine(const Position& position) {
    const int mine = tileCount(position.player);
    const int theirs = tileCount(position.opponent);
    if (mine == theirs)
        return QStringLiteral("The game is over: a draw, %1 tiles each.").arg(mine);
    // The player's count comes first whoever won: 11 against 14 reads "the opponent won, 11 tiles
    // to 14".
    return QStringLiteral("The game is over: %1 won, %2 tiles to %3.")
        .arg(mine > theirs ? QStringLiteral("you") : QStringLiteral("the opponent"))
        .arg(mine)
        .arg(theirs);
}

void GameFlowTest::SetUp() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager";
}

// Also runs after a skipped SetUp, when app_ is still null and no process was started. The helper
// goes first, so that closing the other window cannot hand the focus back to it.
void GameFlowTest::TearDown() {
    app_.reset();
    if (elsewhere_.state() != QProcess::NotRunning) {
        elsewhere_.kill();
        elsewhere_.waitForFinished(kPatience);
    }
}

AppSettings GameFlowTest::settings() const {
    // The painted screenshots are the device's, for its reader.
    return settingsFor(workspace_);
}

void GameFlowTest::start(const QStringList& words) {
    workspace_.writeWords(words);
    launch();
}

// A failed ASSERT leaves this function only; the test body that called it goes on.
void GameFlowTest::launch() {
    app_ = std::make_unique<RunningApp>(settings());
    ASSERT_TRUE(app_->waitForDictionary());
    // The launch's look at the empty album.
    ASSERT_TRUE(app_->waitForFetches(1));
    // The window has to be active before a test begins, since switchAwayAndBack tells leaving and
    // returning by the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app_->window(), kPatience));
    app_->setAlbumWatched(true);
}

bool GameFlowTest::landPicture(const QString& name, const QImage& image) {
    const QDir album(workspace_.album());
    // For "a.png" this is ".a.png.part". That suffix no longer tells the image format, so the
    // format is taken from name and passed to save.
    const QString hidden = album.filePath(QLatin1Char('.') + name + QStringLiteral(".part"));
    const QString format =
        name.endsWith(QLatin1String(".jpg")) ? QStringLiteral("JPG") : QStringLiteral("PNG");
    // QFile::rename does not overwrite, so landing a second picture under a name already in the
    // album returns false.
    return image.save(hidden, format.toLatin1().constData()) &&
           QFile::rename(hidden, album.filePath(name));
}

bool GameFlowTest::land(const QString& name, const Position& position, const QString& letters) {
    if (!landPicture(name, paintedScreenshot(boardAt(position, letters))))
        return false;
    const QString path = QDir(workspace_.album()).filePath(name);
    // The album watcher reads it once it has settled.
    const bool shown = QTest::qWaitFor(
        [&] {
            const auto& board = app_->game().session().board();
            // The path is compared as well as the position: a screenshot that repeats the position
            // already shown would otherwise pass before it was read.
            return app_->game().picturePath() == path && board && board->position == position;
        },
        kPatience);
    EXPECT_TRUE(shown) << name.toStdString() << " not shown as " << roleCodes(position);
    return shown && app_->waitForReplies();
}

bool GameFlowTest::activateWindow(const QString& id) {
    // execute blocks until xdotool ends, and --sync makes that the moment the window is active. A
    // program that cannot be started gives a negative code, so it counts as failure too.
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}) == 0;
}

bool GameFlowTest::switchAwayAndBack() {
    // The other window is started once and its id kept, so later switches only activate it.
    if (elsewhere_.state() == QProcess::NotRunning) {
        elsewhere_.start(QStringLiteral("xmessage"),
                         {QStringLiteral("-title"), QStringLiteral("vellicor-elsewhere"),
                          QStringLiteral("-geometry"), QStringLiteral("+1200+700"),
                          QStringLiteral("Another application")});
        if (!elsewhere_.waitForStarted(kPatience))
            return false;
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                      QStringLiteral("^vellicor-elsewhere$")});
        if (!search.waitForFinished(kPatience))
            return false;
        // One id per line is printed; the first is used.
        elsewhereId_ = QString::fromLatin1(search.readAllStandardOutput()).split('\n').value(0);
        if (elsewhereId_.isEmpty())
            return false;
    }
    if (!activateWindow(elsewhereId_) ||
        !QTest::qWaitFor(
            [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; },
            kPatience)) {
        ADD_FAILURE() << "the other window did not take the focus";
        return false;
    }
    // Read before the window is activated, so a look that ends quickly still counts: from 2, the
    // wait is over at 3.
    const int before = app_->fetchesEnded();
    if (!activateWindow(QString::number(app_->window().winId())) ||
        !QTest::qWaitFor([&] { return app_->fetchesEnded() > before; }, kPatience)) {
        ADD_FAILURE() << "coming back to the window did not read the album";
        return false;
    }
    return app_->waitForReplies();
}

bool GameFlowTest::clickWord(const QString& word) {
    const ResultsModel* model = app_->window().resultsModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, ResultsModel::kWordColumn).data().toString() == word)
            return clickRow(row);
    }
    return false;
}

bool GameFlowTest::clickRow(int row) {
    ResultsTableView* table = app_->window().tableView();
    const QModelIndex index = app_->window().resultsModel()->index(row, ResultsModel::kWordColumn);
    if (!index.isValid())
        return false;
    // A row scrolled out of view has a rectangle outside the viewport, where the click would miss
    // it.
    table->scrollTo(index);
    const qsizetype played = app_->game().playedEntries().size();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    return QTest::qWaitFor([&] { return app_->game().playedEntries().size() > played; }, kPatience);
}

bool GameFlowTest::chooseWord(const QString& word) {
    QListWidget* choices = app_->window().gamePanel()->choiceList();
    const QList<QListWidgetItem*> found = choices->findItems(word, Qt::MatchExactly);
    if (found.isEmpty() || !choices->isVisible())
        return false;
    choices->scrollToItem(found.front());
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {},
                      choices->visualItemRect(found.front()).center());
    return QTest::qWaitFor([&] { return !choices->isVisible(); }, kPatience);
}

bool GameFlowTest::takeBackFromPlayedMenu(const QString& entry) {
    GamePanel* panel = app_->window().gamePanel();
    QToolButton* button = panel->playedButton();
    QMenu* menu = panel->playedMenu();
    // The button's own popup runs a nested loop; the menu's popup is the same menu, shown beside.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, kPatience))
        return false;
    QAction* chosen = nullptr;
    // With no break, the last of several equal entries is the one taken back.
    for (QAction* action : menu->actions()) {
        if (action->text() == entry)
            chosen = action;
    }
    if (chosen == nullptr) {
        // An open popup would keep grabbing the input meant for the test's next steps.
        menu->close();
        return false;
    }
    const qsizetype played = app_->game().playedEntries().size();
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
    return QTest::qWaitFor(
        [&] { return !menu->isVisible() && app_->game().playedEntries().size() < played; },
        kPatience);
}

bool GameFlowTest::openWithFileMenu(const QString& path) {
    if (!app_->press(QKeySequence(QKeySequence::Open)))
        return false;
    // Becomes null by itself if the dialog is deleted on closing, which the last wait accepts as
    // closed.
    QPointer<QFileDialog> dialog;
    const bool opened = QTest::qWaitFor(
        [&] {
            dialog = app_->window().findChild<QFileDialog*>(QStringLiteral("openPicture"));
            return dialog != nullptr && dialog->isVisible();
        },
        kPatience);
    if (!opened)
        return false;
    // Typed into the name field, as a player pastes a path, and Enter.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr)
        return false;
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    return QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, kPatience);
}

QString GameFlowTest::gameLine() {
    const QLabel* line = app_->window().gamePanel()->line();
    // Asks whether the line itself is hidden within the window, whatever the state of the window
    // on screen.
    return line->isVisibleTo(&app_->window()) ? line->text() : QString();
}

QString GameFlowTest::turnLine() {
    const QLabel* turn = app_->window().gamePanel()->turn();
    return turn->isVisibleTo(&app_->window()) ? turn->text() : QString();
}

QStringList GameFlowTest::listedWords() {
    // As listed now: after a click the replies that the played word used up are not searched
    // again until the next board.
    QStringList words;
    const ResultsModel* model = app_->window().resultsModel();
    for (int row = 0; row < model->rowCount(); ++row)
        words << model->index(row, ResultsModel::kWordColumn).data().toString();
    // Sorted, so that a comparison does not depend on the order in which the list ranks its words.
    words.sort();
    return words;
}

QStringList GameFlowTest::choiceWords() {
    QStringList words;
    const QListWidget* choices = app_->window().gamePanel()->choiceList();
    if (!choices->isVisibleTo(&app_->window()))
        return words;
    for (int row = 0; row < choices->count(); ++row)
        words << choices->item(row)->text();
    return words;
}

QStringList GameFlowTest::playedEntries() {
    return app_->window().gamePanel()->playedEntries();
}

}  // namespace vellicor::test
