// What the player meets on the screen beyond the plain activation: the newest of overlapping
// fetches wins, the status line says what went wrong, a new board's list starts at the top, one
// click or key press plays one word, and the loading alert stands over the window, whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <vector>

#include "app_test_support.h"
#include "board_view.h"
#include "fetch_order.h"
#include "loading_alert.h"
#include "main_window.h"
#include "picture_feed.h"
#include "results_model.h"

namespace vellicor::test {
namespace {

// Fetches started and delivered in some order; which deliveries are shown.
struct OrderCase {
    const char* what;
    int started;
    std::vector<int> delivered;  // 1-based ticket numbers in the order their results arrive
    std::vector<bool> shown;
};
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.what;
}

class Order : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Order, NewestFetchWins) {
    FetchOrder order;
    std::vector<FetchOrder::Ticket> tickets;
    for (int i = 0; i < GetParam().started; ++i)
        tickets.push_back(order.start());
    std::vector<bool> shown;
    for (const int ticket : GetParam().delivered)
        shown.push_back(order.deliver(tickets[static_cast<std::size_t>(ticket - 1)]));
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, Order,
    ::testing::Values(OrderCase{"InTurn", 3, {1, 2, 3}, {true, true, true}},
                      OrderCase{"SlowOlderLandsLast", 2, {2, 1}, {true, false}},
                      OrderCase{"MiddleOvertakes", 3, {2, 1, 3}, {true, false, true}},
                      OrderCase{"NewestFirst", 3, {3, 2, 1}, {true, false, false}}),
    [](const auto& test) { return std::string(test.param.what); });

// The window closes while the launch fetch decodes: the fetch ends, and its picture, stopped, is
// never shown; a later activation reads the album as before.
class StoppedFetch : public BoardLaunch {};

TEST_F(StoppedFetch, EndsAndDeliversNothing) {
    LogCapture log;
    RunningApp& app = start();
    app.window().cancelFetches();  // what closing the window does
    ASSERT_TRUE(app.waitForFetches(1));
    ASSERT_TRUE(app.waitForDictionary());
    EXPECT_EQ(log.lines().count(QStringLiteral("Erhalte Screenshot")), 0);
    EXPECT_TRUE(app.rows().isEmpty());
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(log.lines().count(QStringLiteral("Erhalte Screenshot")), 1);
    EXPECT_FALSE(app.rows().isEmpty());
}

QString statusOf(RunningApp& app) {
    return app.status();
}

class StatusLine : public BoardLaunch {};

TEST_F(StatusLine, MissingAlbumNamesItsPathAndTheOption) {
    workspace_.writeWords(kWords);
    AppSettings settings = settingsFor(workspace_);
    settings.albumFolder = workspace_.album() + QStringLiteral("/missing");
    RunningApp app(settings);
    ASSERT_TRUE(app.waitForFetches(1));
    const QString status = statusOf(app);
    EXPECT_TRUE(status.contains(QDir::toNativeSeparators(settings.albumFolder)))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("--album"))) << status.toStdString();

    // Its button chooses the folder; the chosen folder's newest picture is read at once.
    QPushButton* choose = app.window().chooseAlbumButton();
    ASSERT_TRUE(choose->isVisibleTo(&app.window()));
    workspace_.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    QTest::mouseClick(choose, Qt::LeftButton);
    auto* chooser = app.window().findChild<QFileDialog*>(QStringLiteral("chooseAlbumFolder"));
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(workspace_.album());
    const int before = app.fetchesEnded();
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(app.waitForFetches(before + 1));
    ASSERT_TRUE(app.waitForDictionary());
    EXPECT_EQ(app.rows().size(), 6);
    EXPECT_TRUE(statusOf(app).isEmpty()) << statusOf(app).toStdString();
    EXPECT_EQ(app.window().feed().albumFolder(), workspace_.album());
}

TEST_F(StatusLine, UnreadableNewestFileIsNamedAndAGoodBoardClearsIt) {
    RunningApp& app = launch();
    EXPECT_TRUE(statusOf(app).isEmpty()) << statusOf(app).toStdString();

    QFile notes(QDir(workspace_.album()).filePath(QStringLiteral("IMG_9.PNG")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("\x89PNG\r\n\x1a\n cut short");
    notes.close();
    ASSERT_TRUE(app.activate());
    EXPECT_TRUE(statusOf(app).contains(QStringLiteral("IMG_9.PNG"))) << statusOf(app).toStdString();
    // The line stands above the list, which it pushes down instead of covering its best words.
    const QWidget* area = app.window().statusLine()->parentWidget();
    EXPECT_LE(area->geometry().bottom(), app.window().tableView()->geometry().top());
    EXPECT_EQ(area->parentWidget(), app.window().tableView()->parentWidget());
    EXPECT_FALSE(app.rows().isEmpty()) << "the earlier board's words stay";

    ASSERT_TRUE(notes.remove());
    ASSERT_TRUE(app.activate());
    EXPECT_TRUE(statusOf(app).isEmpty()) << statusOf(app).toStdString();
}

TEST_F(StatusLine, BoardWithoutWordsSaysSo) {
    RunningApp& app = launch({QStringLiteral("zzz"), QStringLiteral("quiz")});
    EXPECT_TRUE(app.rows().isEmpty());
    EXPECT_EQ(statusOf(app), QStringLiteral("No words on this board."));
}

// A list long enough to scroll: every two-letter pair of the board's letters.
QStringList manyWords() {
    const QString letters = QStringLiteral("catsdogerbnilumphykwfvjqx");
    QStringList words;
    for (const QChar first : letters) {
        for (const QChar second : letters)
            words << QString(first) + second;
    }
    return words;
}

class ResultsList : public BoardLaunch {};

TEST_F(ResultsList, NewBoardStartsAtTheTop) {
    RunningApp& app = launch(manyWords());
    QScrollBar* bar = app.window().tableView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must be longer than the table";
    bar->setValue(bar->maximum());

    workspace_.addPicture(QStringLiteral("b.png"), paintedScreenshot(kBoard));
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(bar->value(), 0);
}

class OneTouch : public BoardLaunch {
  protected:
    void SetUp() override { ASSERT_EQ(launch().rows().size(), 6); }

    ResultsTableView* table() { return app_->window().tableView(); }
    QPoint rowCentre(int row) {
        return table()->visualRect(table()->model()->index(row, 0)).center();
    }
};

TEST_F(OneTouch, DoubleClickPlaysOneWord) {
    // What the window system delivers for a double-click: press, release, double-click, release.
    // Sent as they are: QTest's own would add presses of its own to balance the double-click.
    QWidget* viewport = table()->viewport();
    const QPoint at = rowCentre(0);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(app_->rows().size(), 5);
    // A single click after it still plays.
    const QString next = app_->rows().front();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_FALSE(app_->rows().contains(next)) << next.toStdString();
}

TEST_F(OneTouch, HeldEnterPlaysOneWord) {
    table()->setFocus();
    table()->setCurrentIndex(table()->model()->index(0, 0));
    // A held key: one press, then the platform's auto-repeats.
    for (const bool repeat : {false, true, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(table(), &press);
    }
    EXPECT_EQ(app_->rows().size(), 5);
}

TEST(LoadingAlert, StandsOverTheWindowWhole) {
    Workspace workspace;
    workspace.writeWords(kWords);
    RunningApp app(settingsFor(workspace));
    QDialog* alert = app.window().loadingAlert();
    ASSERT_TRUE(alert->isVisible());
    QWidget* window = app.application().window();
    // The window moves after the alert opened, as a window manager places it. No event loop runs
    // meanwhile, so the load's end cannot take the alert down first.
    window->move(300, 200);
    ASSERT_TRUE(alert->isVisible());
    EXPECT_TRUE(window->frameGeometry().contains(alert->frameGeometry().center()))
        << "alert at " << alert->x() << "," << alert->y() << ", window at " << window->x() << ","
        << window->y();
    const auto* title = alert->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->width(), title->sizeHint().width());
    EXPECT_GE(alert->height(), alert->sizeHint().height());
}

// A picture read in any of the desktop's ways is read like the album's newest.
class DesktopInput : public ::testing::Test {
  protected:
    void SetUp() override {
        workspace_.writeWords(kWords);
        app_ = std::make_unique<RunningApp>(settingsFor(workspace_));
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForFetches(1));
        ASSERT_TRUE(app_->rows().isEmpty());
        QDir(workspace_.words()).mkdir(QStringLiteral("elsewhere"));
        picture_ = QDir(workspace_.words()).filePath(QStringLiteral("elsewhere/shot.png"));
        ASSERT_TRUE(paintedScreenshot(kBoard).save(picture_, "PNG"));
    }

    // The window's action for keys, triggered.
    void press(QKeySequence::StandardKey keys) {
        EXPECT_TRUE(app_->press(QKeySequence(keys)))
            << "no action for " << QKeySequence(keys).toString().toStdString();
    }

    bool waitForBoard() {
        return QTest::qWaitFor([&] { return !app_->rows().isEmpty(); }, kPatience);
    }

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;
    QString picture_;  // a screenshot outside the album
};

TEST_F(DesktopInput, PictureLandingInTheAlbumIsReadWithoutAnActivation) {
    app_->setAlbumWatched(true);
    // Written in two halves a moment apart, as a slow copy does: read once it is whole.
    QFile source(picture_);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QFile landing(QDir(workspace_.album()).filePath(QStringLiteral("IMG_0002.PNG")));
    ASSERT_TRUE(landing.open(QIODevice::WriteOnly));
    landing.write(bytes.left(bytes.size() / 2));
    landing.flush();
    QTest::qWait(100);
    landing.write(bytes.mid(bytes.size() / 2));
    landing.close();
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
}

TEST_F(DesktopInput, DroppedFileIsRead) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture_)});
    QWidget* window = &app_->window();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

TEST_F(DesktopInput, PastedPictureIsRead) {
    QGuiApplication::clipboard()->setImage(QImage(picture_));
    press(QKeySequence::Paste);
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

TEST_F(DesktopInput, CtrlOOpensAFileChooser) {
    QWidget* window = &app_->window();
    press(QKeySequence::Open);
    auto* chooser = window->findChild<QFileDialog*>(QStringLiteral("openPicture"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    chooser->selectFile(picture_);
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(waitForBoard());
    EXPECT_EQ(app_->rows().size(), 6);
}

TEST_F(DesktopInput, CtrlQClosesTheWindow) {
    QWidget* window = &app_->window();
    ASSERT_TRUE(window->isVisible());
    press(QKeySequence::Quit);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace vellicor::test
