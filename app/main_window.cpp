/*
 * Joins the picture feed, the game controller and the widgets into one window. A picture enters
 * through the feed, whether fetched, opened, dropped or pasted, and comes back to deliver, which
 * passes a screenshot to the controller or says on the status line what is wrong. The controller
 * answers with signals that refresh the list, the engine's strip, the legend and the board. What
 * the board shows is decided in one place, showLookedAtRow, from the row or strip looked at, the
 * Shift key and the menu's check mark. The status line is shared by several senders, so code that
 * takes a message down mostly checks first that it is still its own.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "banner_view.h"
#include "board_view.h"
#include "engine_row.h"
#include "game_controller.h"
#include "game_panel.h"
#include "loading_alert.h"
#include "picture_feed.h"
#include "preferences_dialog.h"
#include "results_model.h"
#include "screen_layout.h"
#include "tile_font.h"

namespace vellicor {

namespace {

// A constant because rowsChanged also compares the status line with it, to recognise and remove
// its own message.
const QString kNoWords = QStringLiteral("No words on this board.");

// The central area: the list column and the board, placed by ScreenLayout at every size.
class ScreenArea : public QWidget {
  public:
    explicit ScreenArea(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("screen"));
        setMinimumSize(ScreenLayout::kSmallest);
    }
    // Must be called before the first resize event arrives, as resizeEvent uses both pointers
    // unchecked. It arranges nothing itself: the frames are set at the next resize.
    void place(QWidget* list, QWidget* board) {
        list_ = list;
        board_ = board;
    }
    // The phone's screen colour around the board, as the picture showed it.
    void setScreenColor(const QColor& color) {
        screenColor_ = color;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Until a picture has supplied a colour nothing is painted here, and the desktop's own
        // background shows through.
        if (!screenColor_.isValid())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), screenColor_);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const ScreenFrames frames = ScreenLayout::arrange(size());
        list_->setGeometry(frames.list);
        board_->setGeometry(frames.board);
    }

  private:
    QWidget* list_ = nullptr;
    QWidget* board_ = nullptr;
    QColor screenColor_;  // invalid: the desktop's window colour
};

// The first local file among the dropped or pasted data, if any.
QString localFileOf(const QMimeData* data) {
    // The clipboard may hand over no data at all, so null counts as no file. Addresses that are
    // not local are passed over: a web address followed by a file yields the file, a web address
    // alone yields an empty string.
    if (data == nullptr)
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

// What the status line says of a picture that shows no board, by what the reader found.
QString noBoardSentence(const reading::Board& board) {
    switch (board.status) {
        case reading::BoardStatus::Composing:
            return QStringLiteral(
                "A word is being composed: clear it in the game and take the screenshot again.");
        case reading::BoardStatus::CutOff:
            return QStringLiteral(
                "The board is cut off: take the screenshot again with the whole board on screen.");
        // NoBoard ends here, as does any status without a sentence of its own. The caller asks
        // only for boards that were not read.
        default:
            return QStringLiteral(
                "No board in this picture: take a screenshot of a running Vellicor game.");
    }
}

// Names one arrival of a picture, not just its path: /p/a.png arriving 1000 ms after the epoch
// gives "/p/a.png|1000". The same path with a later arrival time is a new key, so
// alertNotAScreenshot speaks again for it.
QString pictureKey(const AlbumFetch& fetch) {
    return fetch.path + QLatin1Char('|') + QString::number(fetch.arrived.toMSecsSinceEpoch());
}

}  // namespace

// The order of the steps matters. The controller and the feed come first because buildScreen
// connects to the controller; buildMenus needs the game panel made by buildScreen; placeWindow
// measures the filled menu bar. preferences_ reads the member settings_, since the parameter has
// been moved from by then, and so settings_ must be declared ahead of it.
MainWindow::MainWindow(AppSettings settings, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(settings)), preferences_(settings_.preferencesFile) {
    setWindowTitle(QStringLiteral("Vellicor Helper"));
    setAcceptDrops(true);
    controller_ = new GameController(settings_, this);
    feed_ = new PictureFeed(settings_, this);
    connect(feed_, &PictureFeed::delivered, this, &MainWindow::deliver);
    connect(feed_, &PictureFeed::photoFetchEnded, this, &MainWindow::photoFetchEnded);
    buildScreen();
    buildMenus();
    placeWindow();
    // Over the window, once it shows; the load may end before (an empty word folder).
    loadingAlert_ = new LoadingAlert(this);
    // Shown before the load starts, because dismissLoadingAlert hides only a visible alert. Shown
    // after a load that had already ended, it would stay up until the first board was searched.
    loadingAlert_->show();
    controller_->setThinkSeconds(preferences_.thinkSeconds());
    controller_->loadDictionary();
    // Shift is held wherever the focus is: the table's rows, the board, the menus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    // From here on no application event reaches eventFilter, which uses the controller and the
    // board view through holdShift.
    qApp->removeEventFilter(this);
    // Repeated from closeEvent for a window that is destroyed without having been closed.
    feed_->cancelFetches();
    // QWidget's destructor closes the window and moves the focus after this body, when this is
    // no MainWindow any more; the engine row, losing the focus then, must not call back into it.
    disconnect(engineRow_, nullptr, this, nullptr);
}

// Fills the list column from top to bottom: banner, status area, engine strip, table, legend, game
// panel. Only the table has a stretch factor, so it gives up the height when the status area or
// the legend appears.
void MainWindow::buildScreen() {
    auto* screen = new ScreenArea(this);
    setCentralWidget(screen);
    const QFont font = tileFont(settings_.resourcesFolder);

    auto* list = new QWidget(screen);
    list->setObjectName(QStringLiteral("listColumn"));
    // In the desktop's colours, whatever colour the phone's screen around the board has.
    list->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    bannerView_ = new BannerView(QRect(0, 0, BannerView::kWidth, BannerView::kHeight), list);
    bannerView_->setFont(font);  // the strip speaks in the board's letters
    bannerView_->setFixedHeight(ScreenLayout::kBannerHeight);
    column->addWidget(bannerView_);

    // Above the list, which it pushes down rather than covering its best words.
    auto* status = new QWidget(list);
    status->setObjectName(QStringLiteral("statusArea"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(8, 4, 8, 4);
    statusLine_ = new QLabel(status);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setAccessibleName(QStringLiteral("Status"));
    statusLine_->setWordWrap(true);
    // Messages contain file names and folder paths; as plain text a "<" in one of them is shown as
    // written instead of being taken for markup.
    statusLine_->setTextFormat(Qt::PlainText);
    // With the width ignored, a long message wraps within the column instead of forcing the column
    // to be wider. The legend below uses the same policy.
    statusLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chooseAlbum_ = new QPushButton(QStringLiteral("Choose Album Folder\u2026"), status);
    chooseAlbum_->setObjectName(QStringLiteral("chooseAlbum"));
    chooseAlbum_->hide();
    connect(chooseAlbum_, &QPushButton::clicked, this, &MainWindow::chooseAlbumFolder);
    statusRow->addWidget(statusLine_, 1);
    statusRow->addWidget(chooseAlbum_, 0, Qt::AlignVCenter);
    status->setAutoFillBackground(true);
    status->setStyleSheet(
        QStringLiteral("#statusArea { background: #fff4d6; } #statusLine { color: black; }"));
    status->hide();
    column->addWidget(status);

    // On top of the list, apart from it: the list keeps its instant order below.
    engineRow_ = new EngineRow(list);
    column->addWidget(engineRow_);
    // The flag outlives the signal: while it is set, showLookedAtRow prefers the engine's tiles to
    // those of the table's row, and showEngine redraws the board when the answer changes.
    connect(engineRow_, &EngineRow::lookedAtChanged, this, [this](bool looked) {
        lookingAtEngine_ = looked;
        showLookedAtRow();
    });
    // The row is looked up at the moment of the touch, as both the engine's move and the list may
    // have changed since the strip was drawn.
    connect(engineRow_, &EngineRow::touched, this,
            [this] { controller_->playRow(controller_->engineRow()); });
    connect(controller_, &GameController::engineChanged, this, &MainWindow::showEngine);

    model_ = new ResultsModel(controller_->session(), this);
    tableView_ = new ResultsTableView(list);
    tableView_->setModel(model_);
    column->addWidget(tableView_, 1);
    connect(tableView_, &ResultsTableView::rowTouched, controller_, &GameController::playRow);
    connect(tableView_, &ResultsTableView::rowLookedAt, this, &MainWindow::lookAtRow);

    legend_ = new QLabel(QStringLiteral("%1.\n\u2605 wins the game \u00b7 ! the opponent can "
                                        "then win at once")
                             .arg(QString::fromLatin1(ResultsModel::kOrder)),
                         list);
    legend_->setObjectName(QStringLiteral("legend"));
    legend_->setWordWrap(true);
    legend_->setContentsMargins(8, 2, 8, 2);
    legend_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont small = legend_->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    legend_->setFont(small);
    // Stays hidden until rowsChanged finds a list with rows on a board whose owners are known.
    legend_->hide();
    column->addWidget(legend_);

    gamePanel_ = new GamePanel(*controller_, list);
    column->addWidget(gamePanel_);

    boardView_ = new BoardView(font, screen);
    connect(boardView_, &BoardView::letterTyped, controller_, &GameController::correctLetter);
    screen->place(list, boardView_);

    connect(controller_, &GameController::newPicture, boardView_, &BoardView::dropPendingTile);
    // These handlers use the model, the legend, the status line and, through showLookedAtRow, the
    // check mark that buildMenus creates. The constructor therefore starts the dictionary load
    // only when both build methods are done.
    connect(controller_, &GameController::boardChanged, this, &MainWindow::boardChanged);
    connect(controller_, &GameController::rowsChanged, this, &MainWindow::rowsChanged);
    connect(controller_, &GameController::dictionaryLoadEnded, this,
            &MainWindow::dictionaryLoadEnded);
    // The model was built over the session the controller had then, so it must be pointed to the
    // new one whenever the controller replaces it.
    connect(controller_, &GameController::sessionReplaced, this,
            [this] { model_->setSession(controller_->session()); });
    // Each call links one pair, and together they make the chain: engine strip, table, played
    // button, board.
    setTabOrder(engineRow_, tableView_);
    setTabOrder(tableView_, gamePanel_->playedButton());
    setTabOrder(gamePanel_->playedButton(), boardView_);
}

// Runs after buildScreen, because the Game menu takes in a submenu owned by the game panel.
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open Screenshot\u2026"), this,
                                    &MainWindow::choosePictureFile);
    open->setShortcut(QKeySequence::Open);
    QAction* paste =
        file->addAction(QStringLiteral("&Paste Screenshot"), this, &MainWindow::pasteFromClipboard);
    paste->setShortcut(QKeySequence::Paste);
    // Wherever the focus is in the window (the table takes it).
    paste->setShortcutContext(Qt::WindowShortcut);
    file->addAction(QStringLiteral("Choose &Album Folder\u2026"), this,
                    &MainWindow::chooseAlbumFolder);
    file->addSeparator();
    QAction* preferences =
        file->addAction(QStringLiteral("P&references\u2026"), this, &MainWindow::showPreferences);
    // The desktop's key where it has one; Ctrl+, where it has none (as GNOME and KDE use).
    const QKeySequence preferencesKey(QKeySequence::Preferences);
    preferences->setShortcut(preferencesKey.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma)
                                                      : preferencesKey);
    preferences->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    // Quitting goes through close() and so through closeEvent, which stores the window's geometry
    // and stops the fetches.
    QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setShortcuts({QKeySequence(QKeySequence::Quit), QKeySequence(QKeySequence::Close)});
    // From the loading alert and the error alert too, which hold the focus while they are open.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);

    QMenu* game = menuBar()->addMenu(QStringLiteral("&Game"));
    game->addMenu(gamePanel_->playedMenu());
    QAction* undo = game->addAction(QStringLiteral("&Undo Last Word"), controller_,
                                    &GameController::undoLastWord);
    undo->setShortcut(QKeySequence::Undo);
    // Undo follows the list of played entries. It is switched off by hand below because no
    // gameChanged has arrived yet to do it.
    connect(controller_, &GameController::gameChanged, undo,
            [this, undo] { undo->setEnabled(!controller_->playedEntries().isEmpty()); });
    undo->setEnabled(false);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    boardAfterMove_ = view->addAction(QStringLiteral("Show &Board After Move"));
    boardAfterMove_->setCheckable(true);
    // Set before toggled is connected, so that restoring the kept choice neither writes it back to
    // the preferences nor redraws the board while the window is still being built.
    boardAfterMove_->setChecked(preferences_.boardAfterMove());
    boardAfterMove_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    boardAfterMove_->setToolTip(
        QStringLiteral("The board shows the position after the move under the pointer (or "
                       "selected); hold Shift to see it for a moment"));
    connect(boardAfterMove_, &QAction::toggled, this, [this](bool shown) {
        preferences_.setBoardAfterMove(shown);
        showLookedAtRow();
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&How to Use"), this, &MainWindow::showHowToUse)
        ->setShortcut(QKeySequence::HelpContents);
    help->addAction(QStringLiteral("&About Vellicor Helper"), this, &MainWindow::showAbout)
        ->setMenuRole(QAction::AboutRole);
}

void MainWindow::placeWindow() {
    // The central area starts as the device's application frame (the phone's own arrangement);
    // the player's size and place from the last run win.
    const QByteArray kept = preferences_.windowGeometry();
    // restoreGeometry returns false for data it cannot use, and the window then gets the default
    // size just as on a first run.
    if (kept.isEmpty() || !restoreGeometry(kept)) {
        // The menu bar's height is added so that the central area gets the whole frame: a frame of
        // 320 by 568 under a bar 24 high makes a window of 320 by 592. Fractions are cut off.
        const int height = static_cast<int>(settings_.profile.frameHeight);
        resize(static_cast<int>(settings_.profile.frameWidth),
               height + menuBar()->sizeHint().height());
    }
}

// Installed on the application, so it sees the events of the menus, dialogs and child widgets too.
// It only watches: the result is the base class's, and no key is taken from its receiver. One key
// press can pass here several times as it travels from a widget to its parents; holdShift ignores
// the repeats.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Some platforms report a held key as alternating releases and presses. Without the
            // auto-repeat check the board would flicker between its two looks.
            if (key->key() == Qt::Key_Shift && !key->isAutoRepeat())
                holdShift(event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::ApplicationDeactivate:
            holdShift(false);  // its release goes to another program
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Taken at each close, for placeWindow to restore at the next start.
    preferences_.setWindowGeometry(saveGeometry());
    feed_->cancelFetches();
    QMainWindow::closeEvent(event);
}

void MainWindow::readNewestPhoto() {
    feed_->fetchNewest();
}

void MainWindow::readPictureFile(const QString& path) {
    feed_->readPictureFile(path);
}

void MainWindow::readPictureImage(const QImage& image) {
    feed_->readPictureImage(image);
}

void MainWindow::cancelFetches() {
    feed_->cancelFetches();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts the same two kinds of data that dropEvent can read. A drag that is not accepted here
    // brings no drop.
    if (!localFileOf(event->mimeData()).isEmpty() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // A local file wins over image data when both are present. A picture dragged from a web page,
    // whose address is not local, falls through to its image data if it carries any.
    const QString file = localFileOf(event->mimeData());
    if (!file.isEmpty()) {
        readPictureFile(file);
    } else if (event->mimeData()->hasImage()) {
        readPictureImage(qvariant_cast<QImage>(event->mimeData()->imageData()));
    }
    event->acceptProposedAction();
}

void MainWindow::pasteFromClipboard() {
    // The clipboard's data can be null: localFileOf checks for that itself, and the image branch
    // checks again. A clipboard with neither a file nor an image, such as plain text, is ignored
    // without a message.
    const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
    const QString file = localFileOf(pasted);
    if (!file.isEmpty()) {
        readPictureFile(file);
    } else if (pasted != nullptr && pasted->hasImage()) {
        readPictureImage(qvariant_cast<QImage>(pasted->imageData()));
    }
}

void MainWindow::choosePictureFile() {
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed. The
    // chosen path arrives through fileSelected; cancelling sends nothing and changes nothing.
    // chooseAlbumFolder works the same way.
    auto* dialog =
        new QFileDialog(this, QStringLiteral("Open a Screenshot"), feed_->albumFolder(),
                        QStringLiteral("Pictures (*.png *.PNG *.jpg *.JPG *.jpeg *.gif)"));
    dialog->setObjectName(QStringLiteral("openPicture"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::readPictureFile);
    dialog->open();  // window-modal; the event loop goes on
}

void MainWindow::chooseAlbumFolder() {
    // Opens one level above the album so that the present folder can be seen among its neighbours:
    // for /a/Pictures/Shots it starts in /a/Pictures.
    auto* dialog = new QFileDialog(this, QStringLiteral("Choose the Album Folder"),
                                   QFileInfo(feed_->albumFolder()).absolutePath());
    dialog->setObjectName(QStringLiteral("chooseAlbumFolder"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::setAlbumFolder);
    dialog->open();
}

void MainWindow::setAlbumFolder(const QString& folder) {
    // Unlike in setWordsFolder, an empty folder is no request for a default here; the present
    // album stays.
    if (folder.isEmpty())
        return;
    preferences_.setAlbumFolder(folder);
    // Cleared before the feed learns of the folder, so that a message about the new folder is not
    // wiped out by this call.
    setStatus({});
    feed_->setAlbumFolder(folder);
    if (preferencesDialog_)
        preferencesDialog_->showAlbumFolder(folder);
}

void MainWindow::setWordsFolder(const QString& folder) {
    // An empty folder means the word lists in the resources folder. The empty value itself is
    // stored, not the path it stands for at the moment, so the choice remains "the default".
    preferences_.setWordsFolder(folder);
    const QString loaded = folder.isEmpty() ? settings_.resourcesFolder : folder;
    controller_->reloadDictionary(loaded);
    if (preferencesDialog_)
        preferencesDialog_->showWordsFolder(loaded, folder.isEmpty());
    // Kept word for word so that dictionaryLoadEnded can tell whether the line still shows this
    // message. If something else has been said in the meantime, that text stays.
    loadingWords_ =
        QStringLiteral("Loading the word lists of %1\u2026").arg(QDir::toNativeSeparators(loaded));
    setStatus(loadingWords_);
}

void MainWindow::setThinkSeconds(double seconds) {
    preferences_.setThinkSeconds(seconds);
    controller_->setThinkSeconds(seconds);
}

void MainWindow::showPreferences() {
    // Made at first use and then reused, so its fields are filled again from the current values
    // each time before it is shown.
    if (!preferencesDialog_) {
        preferencesDialog_ = new PreferencesDialog(this);
        connect(preferencesDialog_, &PreferencesDialog::albumFolderChosen, this,
                &MainWindow::setAlbumFolder);
        connect(preferencesDialog_, &PreferencesDialog::wordsFolderChosen, this,
                &MainWindow::setWordsFolder);
        connect(preferencesDialog_, &PreferencesDialog::thinkSecondsChosen, this,
                &MainWindow::setThinkSeconds);
    }
    preferencesDialog_->showThinkSeconds(controller_->thinkSeconds());
    preferencesDialog_->showAlbumFolder(feed_->albumFolder());
    const QString words = controller_->wordsFolder();
    // Both paths are made absolute before they are compared, so with /app as the working folder
    // "res" and "/app/res" count as the same default folder. Symbolic links are not resolved.
    preferencesDialog_->showWordsFolder(
        words, QDir(words).absolutePath() == QDir(settings_.resourcesFolder).absolutePath());
    preferencesDialog_->show();
    preferencesDialog_->raise();
    preferencesDialog_->activateWindow();
}

// The end point for pictures from the feed; chosen affects only the wording for a picture that is
// not a screenshot.
void MainWindow::deliver(const AlbumFetch& fetch, bool chosen) {
    switch (fetch.outcome) {
        case AlbumFetch::Outcome::Screenshot:
            showBoardOf(fetch);
            break;
        case AlbumFetch::Outcome::NotAScreenshot:
            alertNotAScreenshot(fetch);
            // A chosen picture, or one without a path, is called "This picture"; one found in the
            // album is named, as in "The newest picture, shot.png, is not a screenshot of
            // Vellicor".
            setStatus(QStringLiteral("%1 is not a screenshot of Vellicor: take one in the game "
                                     "and come back.")
                          .arg(chosen || fetch.path.isEmpty()
                                   ? QStringLiteral("This picture")
                                   : QStringLiteral("The newest picture, %1,")
                                         .arg(QFileInfo(fetch.path).fileName())));
            break;
        case AlbumFetch::Outcome::AlbumUnreadable:
        case AlbumFetch::Outcome::Nothing:
            sayAlbumProblem(fetch);
            break;
        case AlbumFetch::Outcome::Cancelled:
            break;  // stopped on purpose: nothing to show or say
    }
}

// When the fetch already carries a read board, it is handed to the controller with the image;
// otherwise the controller reads the image itself. Either way the returned board decides what is
// said. Success sets no status text here, since boardChanged clears the line, but it takes down an
// error alert left from an earlier picture.
void MainWindow::showBoardOf(const AlbumFetch& fetch) {
    qInfo("Erhalte Screenshot");
    const reading::Board board =
        fetch.board
            ? controller_->showReadPicture(fetch.image, *fetch.board, fetch.path, fetch.arrived)
            : controller_->showPicture(fetch.image, fetch.path, fetch.arrived);
    if (!board.read()) {
        // Only a picture that shows no board at all is "not a screenshot"; a board being
        // composed or cut off is the game's, and the status line says what to do.
        if (board.status == reading::BoardStatus::NoBoard)
            alertNotAScreenshot(fetch, QString::fromStdString(board.reason));
        setStatus(noBoardSentence(board));
        return;
    }
    closeNotAScreenshotAlert();
    qInfo("Fertig analysiert und angezeigt");
}

// Sorts the failures by what the player can do. A missing or unreadable album, or an empty one
// while no board is shown, offers the folder button; a single unreadable picture does not. If
// there is no error and a path or a board exists, nothing is said and the line keeps its text.
void MainWindow::sayAlbumProblem(const AlbumFetch& fetch) {
    const QString album = QDir::toNativeSeparators(feed_->albumFolder());
    if (fetch.outcome == AlbumFetch::Outcome::AlbumUnreadable) {
        qInfo().noquote() << QStringLiteral("error: ") + fetch.error;
        // An unreadable album may simply not exist, which calls for another folder rather than the
        // system's error text.
        if (!QFileInfo::exists(feed_->albumFolder())) {
            setStatus(QStringLiteral("No album folder at %1. Choose the folder your screenshots "
                                     "go to, or start the helper with --album DIR.")
                          .arg(album),
                      true);
        } else {
            setStatus(QStringLiteral("The album cannot be read: %1").arg(fetch.error), true);
        }
        return;
    }
    if (!fetch.error.isEmpty()) {
        setStatus(QStringLiteral("The newest picture, %1, cannot be read; the board below is "
                                 "from an earlier one.")
                      .arg(QFileInfo(fetch.path).fileName()));
    } else if (fetch.path.isEmpty() && !controller_->session().board()) {
        setStatus(QStringLiteral("No pictures in %1 yet. Take a screenshot in Vellicor and come "
                                 "back, or choose the folder your screenshots go to.")
                      .arg(album),
                  true);
    }
}

void MainWindow::alertNotAScreenshot(const AlbumFetch& fetch, const QString& reason) {
    // Said once per picture: the status line keeps saying it while the picture is the newest.
    if (!fetch.path.isEmpty()) {
        // Only pictures with a path are remembered. A pasted image without one has nothing to be
        // recognised by, so it can raise the alert each time.
        const QString key = pictureKey(fetch);
        if (alertedPictures_.contains(key))
            return;
        alertedPictures_.insert(key);
    }
    // An alert already on screen is reused, with the newer reason if there is one, so that boxes
    // do not pile up.
    if (errorAlert_ && errorAlert_->isVisible()) {
        if (!reason.isEmpty())
            errorAlert_->setDetailedText(reason);
        return;
    }
    auto* alert = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Error"),
        QStringLiteral("Last Photo is not a Screenshot of Vellicor.\nTo use this app make a "
                       "Screenshot of a running Vellicor game and return to this app."),
        QMessageBox::Ok, this);
    if (!reason.isEmpty())
        alert->setDetailedText(reason);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The box deletes itself on closing, and both this method and closeNotAScreenshotAlert test
    // errorAlert_ before using it, so the pointer must turn null with the box.
    errorAlert_ = alert;
    alert->open();  // window-modal, and the event loop goes on
}

void MainWindow::closeNotAScreenshotAlert() {
    if (errorAlert_)
        errorAlert_->close();
}

// Replaces whatever was said before. Empty text hides the whole status area, which gives its
// height back to the list, and hides the folder button even when it is asked for.
void MainWindow::setStatus(const QString& text, bool offerAlbumChoice) {
    statusLine_->setText(text);
    chooseAlbum_->setVisible(offerAlbumChoice && !text.isEmpty());
    statusLine_->parentWidget()->setVisible(!text.isEmpty());
}

void MainWindow::boardChanged() {
    // A new board: what was said about earlier pictures is no longer about the board shown.
    setStatus({});
    showLookedAtRow();
    // A picture without a known background leaves the earlier colour in place. The cast relies on
    // buildScreen having made a ScreenArea the central widget; another central widget would break
    // it.
    if (const auto background = controller_->screenBackground())
        static_cast<ScreenArea*>(centralWidget())->setScreenColor(*background);
}

void MainWindow::rowsChanged() {
    // The model is reloaded first, so that the table is up to date before the strip, the legend
    // and the status line are set from the same session.
    model_->reloadData();
    showEngine();  // whether the list holds its move
    const Session& session = controller_->session();
    legend_->setVisible(session.knowsOwners() && session.rowCount() > 0);
    // A board whose tiles spell nothing (a picture read as unknown tiles, for one) would otherwise
    // leave a blank table that looks like a failure to read. A finished game lists nothing
    // either, and the game's panel says who won.
    if (controller_->dictionaryLoaded() && session.board() && session.rowCount() == 0 &&
        !session.gameOver()) {
        // An empty list is reported only once the dictionary is loaded: before that, no rows may
        // just mean that the words are not there yet.
        setStatus(kNoWords);
    } else if (statusLine_->text() == kNoWords) {
        // Only this method's own message is removed when rows appear or the board goes; a word
        // list problem shown on the line stays.
        setStatus({});
    }
    // The first search of a board takes the loading alert down, whether or not the load has
    // ended: the words loaded so far are listed.
    if (session.board())
        dismissLoadingAlert();
}

// A negative row stands for none, which is how holdShift reads it.
void MainWindow::lookAtRow(int row) {
    lookedAtRow_ = row;
    showLookedAtRow();
}

// Decides both what the board shows and what it outlines. With row 3 looked at, Shift up and the
// menu unchecked, the current board appears with that row's tiles outlined; pressing Shift swaps
// in the position after the move, and releasing it swaps back. With the menu checked the later
// position stays, whatever Shift does. Without tiles there is no move to show, so the current
// board is used.
void MainWindow::showLookedAtRow() {
    // The engine's strip first: the pointer may lie on it while a row keeps the selection.
    const std::vector<int> tiles =
        lookingAtEngine_ ? controller_->engineTiles() : controller_->tilesOfRow(lookedAtRow_);
    const bool after = !tiles.empty() && (shiftHeld_ || boardAfterMove_->isChecked());
    boardView_->setLook(after ? controller_->lookAfter(tiles) : controller_->look());
    boardView_->setOutlinedTiles(tiles);
}

void MainWindow::showEngine() {
    // The third argument tells whether the list holds the engine's move, which is why rowsChanged
    // calls here as well. The last is the same condition that shows the legend.
    engineRow_->showAnswer(
        controller_->engineAnswer(), controller_->engineThinking(), controller_->engineRow() >= 0,
        controller_->session().knowsOwners() && controller_->session().rowCount() > 0);
    // The engine's tiles may have changed under the pointer. When a table row is looked at
    // instead, the board does not depend on them.
    if (lookingAtEngine_)
        showLookedAtRow();
}

void MainWindow::holdShift(bool held) {
    if (held == shiftHeld_)
        return;
    shiftHeld_ = held;
    // With nothing looked at, both looks are the same board, so there is nothing to redraw.
    if (lookedAtRow_ >= 0 || lookingAtEngine_)
        showLookedAtRow();
}

// Word list problems replace whatever the line says. Without problems only the message from
// setWordsFolder is removed, and only if it still stands there. loadingWords_ is empty at the
// first load, which the alert announces instead.
void MainWindow::dictionaryLoadEnded() {
    dismissLoadingAlert();
    const QStringList problems = controller_->wordListProblems();
    if (!problems.isEmpty()) {
        setStatus(problems.join(QLatin1Char(' ')));
    } else if (!loadingWords_.isEmpty() && statusLine_->text() == loadingWords_) {
        setStatus({});
    }
    loadingWords_.clear();
}

void MainWindow::dismissLoadingAlert() {
    // hide() and not close(): the alert ignores close events, so close() would leave it standing.
    // The object is kept, and this method may be called again at any time, as rowsChanged does for
    // each board.
    if (loadingAlert_->isVisible())
        loadingAlert_->hide();
}

void MainWindow::showHowToUse() {
    // The text is put together at each opening, so it names the album folder in use at that
    // moment.
    auto* box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("How to Use Vellicor Helper"),
        QStringLiteral(
            "Take a screenshot of your Vellicor game and switch to this window: the board is "
            "read from the newest picture of the album folder (%1) and the best words are "
            "listed.\n\n"
            "The strip above the list is the engine's choice: it searches ahead while you look "
            "(for the think time of File > Preferences) and says what the move leads to; the "
            "list below looks one reply ahead.\n\n"
            "Click a word (or press Enter) when you play it; it leaves the list. Hover a row to "
            "see its tiles on the board; hold Shift (or turn on View > Show Board After Move) "
            "to see the board after the move. A tile marked with ? may be misread: click it and "
            "type its letter.\n\n"
            "File > Preferences chooses the album folder and the folder of word lists.\n\n"
            "You can also open, drop or paste a screenshot; it stays until a newer one arrives "
            "in the album.")
            .arg(QDir::toNativeSeparators(feed_->albumFolder())),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("howToUse"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::showAbout() {
    auto* box = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("About Vellicor Helper"),
        QStringLiteral("Vellicor Helper %1\nReads the board of your Vellicor screenshots and "
                       "lists the best words and moves.\nTile font: Quicksand (SIL Open Font "
                       "License).")
            .arg(QCoreApplication::applicationVersion()),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("about"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace vellicor
