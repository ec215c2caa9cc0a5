#include "main_window.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "banner_view.h"
#include "board_view.h"
#include "game_panel.h"
#include "results_model.h"
#include "tile_font.h"
#include "ui_main_window.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kTableTop = 50;

// Where the board scan's results go: the board view and the root view behind it.
class ScreenReceiver final : public BoardReceiver {
  public:
    ScreenReceiver(BoardView& board, QWidget& root) : board_(board), root_(root) {}

    void setBoardBackgroundColor(const OptionalColor& color) override {
        board_.setBackgroundColor(color);
    }
    void setRootBackgroundColor(const OptionalColor& color) override {
        if (!color)
            return;
        QPalette palette = root_.palette();
        palette.setColor(QPalette::Window,
                         QColor::fromRgbF(color->red, color->green, color->blue, color->alpha));
        root_.setPalette(palette);
        root_.setAutoFillBackground(true);
    }
    void setValueClasses(const std::vector<int>* values) override {
        board_.setValueClasses(values);
    }
    void setColors(const std::vector<Color>* colors) override { board_.setColors(colors); }
    void setCharacters(const std::vector<std::string>* letters) override {
        board_.setCharacters(letters);
    }
    void setPosition(const std::optional<game::Position>& position) override {
        board_.setPosition(position);
    }

  private:
    BoardView& board_;
    QWidget& root_;
};

// The tiles read without confidence, bit i for tile i.
std::uint32_t unsureTiles(const reading::Board& board) {
    std::uint32_t unsure = 0;
    for (int i = 0; i < game::kTiles; ++i) {
        if (!board.tiles[static_cast<std::size_t>(i)].confident)
            unsure |= game::tileBit(i);
    }
    return unsure;
}

}  // namespace

MainWindow::MainWindow(AppSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), album_(settings_.albumFolder) {
    // The window closed: no decode still running has anything left to show.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &MainWindow::cancelFetches);
}

MainWindow::~MainWindow() {
    cancelFetches();
}

QRect MainWindow::bannerFrame() {
    return {0, 0, BannerView::kWidth, BannerView::kHeight};
}

QRect MainWindow::boardFrame(int frameHeight) {
    const auto top = static_cast<int>(static_cast<float>(frameHeight) - 320.0f);
    return {0, top, BoardView::kSide, BoardView::kSide};
}

QRect MainWindow::tableFrame(int frameHeight) {
    // The table's top is a number of its own, not derived from the banner's size.
    return {0, kTableTop, kScreenWidth, boardFrame(frameHeight).y() - kTableTop};
}

void MainWindow::buildWindow(QWidget* window) {
    view_ = new QWidget(window);
    ui_ = std::make_unique<Ui::MainWindow>();
    ui_->setupUi(view_);
    view_->setGeometry(0, 0, kScreenWidth, static_cast<int>(settings_.profile.frameHeight));
    buildScreen();
    view_->show();
    installDesktopInput(window);
    watchAlbum();
}

void MainWindow::layoutScreen(QSize size) {
    // The device frame is the smallest size. A larger window gives the list the room; the banner
    // and the board keep their sizes (the board its square), centred across the width.
    const int height = static_cast<int>(settings_.profile.frameHeight);
    const int width = std::max(size.width(), kScreenWidth);
    const int tall = std::max(size.height(), height);
    const int left = (width - kScreenWidth) / 2;
    view_->setGeometry(0, 0, width, tall);
    bannerView_->move(left, bannerFrame().y());
    const QRect board = boardFrame(tall);
    boardView_->move(left + board.x(), board.y());
    const QRect table = tableFrame(tall);
    // The status line, when it speaks, pushes the list down rather than hiding its best words.
    const int status = statusLine_->isVisibleTo(view_) ? statusLine_->height() : 0;
    statusLine_->setGeometry(0, table.y(), width, statusLine_->height());
    const QRect list(0, table.y() + status, width, table.height() - status);
    if (gamePanel_) {
        gamePanel_->setTableFrame(list);  // the game's strip takes the list's foot
    } else {
        tableView_->setGeometry(list);
    }
}

void MainWindow::installDesktopInput(QWidget* window) {
    window->installEventFilter(this);
    window->setAcceptDrops(true);
    // Wherever the focus is in the window (the table takes it): the window's own keys.
    auto* paste = new QShortcut(QKeySequence::Paste, window);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, &MainWindow::pasteFromClipboard);
    auto* open = new QShortcut(QKeySequence::Open, window);
    connect(open, &QShortcut::activated, this, &MainWindow::choosePictureFile);
    // Ctrl+Q (and the desktop's close-window keys) close the window, and with it the program.
    // Quitting works from the loading alert and the error alert too, which hold the focus while
    // they are open.
    for (const QKeySequence::StandardKey keys : {QKeySequence::Quit, QKeySequence::Close}) {
        auto* close = new QShortcut(keys, window);
        if (keys == QKeySequence::Quit)
            close->setContext(Qt::ApplicationShortcut);
        connect(close, &QShortcut::activated, window, &QWidget::close);
    }
}

namespace {

// The first local file among the dropped or pasted data, if any.
QString localFileOf(const QMimeData* data) {
    if (data == nullptr)
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            layoutScreen(static_cast<QResizeEvent*>(event)->size());
            break;
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (!localFileOf(enter->mimeData()).isEmpty() || enter->mimeData()->hasImage())
                enter->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = localFileOf(drop->mimeData());
            if (!file.isEmpty()) {
                readPictureFile(file);
            } else if (drop->mimeData()->hasImage()) {
                readPictureImage(qvariant_cast<QImage>(drop->mimeData()->imageData()));
            }
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void MainWindow::pasteFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString file = localFileOf(data);
    if (!file.isEmpty()) {
        readPictureFile(file);
    } else if (data != nullptr && data->hasImage()) {
        readPictureImage(qvariant_cast<QImage>(data->imageData()));
    }
}

void MainWindow::choosePictureFile() {
    auto* dialog =
        new QFileDialog(view_->window(), QStringLiteral("Open a Screenshot"), settings_.albumFolder,
                        QStringLiteral("Pictures (*.png *.PNG *.jpg *.JPG *.jpeg *.gif)"));
    dialog->setObjectName(QStringLiteral("openPicture"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::readPictureFile);
    dialog->open();  // window-modal; the event loop goes on
}

void MainWindow::watchAlbum() {
    albumWatcher_ = new QFileSystemWatcher(this);
    albumWatcher_->addPath(settings_.albumFolder);
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(250);
    connect(albumWatcher_, &QFileSystemWatcher::directoryChanged, this, &MainWindow::albumChanged);
    connect(albumWatcher_, &QFileSystemWatcher::fileChanged, this, &MainWindow::albumChanged);
    connect(settleTimer_, &QTimer::timeout, this, &MainWindow::albumSettled);
}

void MainWindow::albumChanged() {
    settleTimer_->start();  // each further change restarts the wait
}

void MainWindow::albumSettled() {
    // A picture still being written keeps changing its size or time: it is read once two looks a
    // moment apart find it the same.
    QString error;
    const QString newest = album_.newestAsset(&error);
    if (newest.isEmpty())
        return;
    const QFileInfo info(newest);
    const QString snapshot = QStringLiteral("%1|%2|%3")
                                 .arg(newest)
                                 .arg(info.size())
                                 .arg(info.lastModified().toMSecsSinceEpoch());
    if (!albumWatcher_->files().contains(newest)) {
        if (!albumWatcher_->files().isEmpty())
            albumWatcher_->removePaths(albumWatcher_->files());
        albumWatcher_->addPath(newest);
    }
    if (snapshot != settlingSnapshot_) {
        settlingSnapshot_ = snapshot;
        settleTimer_->start();
        return;
    }
    if (snapshot == fetchedSnapshot_)
        return;
    fetchedSnapshot_ = snapshot;
    // As if the window had been activated.
    readNewestPhoto();
}

void MainWindow::buildScreen() {
    const int height = static_cast<int>(settings_.profile.frameHeight);

    const QFont font = tileFont(settings_.resourcesFolder);
    boardView_ = new BoardView(boardFrame(height), settings_.wordsFolder, font, view_);

    bannerView_ = new BannerView(bannerFrame(), view_);
    bannerView_->setFont(font);  // the hint speaks in the board's letters

    tableView_ = new ResultsTableView(tableFrame(height), view_);
    tableView_->setModel(boardView_->resultsModel());
    connect(tableView_, &ResultsTableView::rowTouched, boardView_, &BoardView::playRowAt);
    connect(tableView_, &ResultsTableView::rowLookedAt, boardView_, &BoardView::showMoveOfRow);
    connect(boardView_->resultsModel(), &QAbstractItemModel::modelReset, this,
            &MainWindow::resultsChanged);

    // In the table's place, over its top rows: the table shows nothing worth seeing when it speaks.
    statusLine_ = new QLabel(view_);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setWordWrap(true);
    statusLine_->setAlignment(Qt::AlignCenter);
    statusLine_->setAutoFillBackground(true);
    statusLine_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4d6; color: black; padding: 4px 8px; }"));
    statusLine_->setGeometry(tableFrame(height).x(), tableFrame(height).y(), kScreenWidth, 48);
    statusLine_->hide();

    if (!settings_.gamesFolder.isEmpty())
        boardView_->rememberGamesIn(settings_.gamesFolder);
    gamePanel_ = new GamePanel(*boardView_, *tableView_, view_);
}

void MainWindow::setStatus(const QString& text) {
    statusLine_->setText(text);
    statusLine_->setVisible(!text.isEmpty());
    layoutScreen(view_->size());
}

void MainWindow::resultsChanged() {
    // A board whose tiles spell nothing (a picture read as unknown tiles, for one) would otherwise
    // leave a blank table that looks like a failure to read.
    const BoardState& state = boardView_->state();
    if (boardView_->dictionaryLoaded() && state.loaded() && state.rowCount() == 0) {
        setStatus(QStringLiteral("No words on this board."));
    } else if (statusLine_->text() == QStringLiteral("No words on this board.")) {
        setStatus({});
    }
}

void MainWindow::readNewestPhoto() {
    qInfo("Frage um Screenshot");
    fetch([album = album_, profile = settings_.profile,
           policy = settings_.sizePolicy](std::stop_token stop) {
        return album.fetchNewest(profile, policy, std::move(stop));
    });
}

void MainWindow::readPictureFile(const QString& path) {
    fetch([path, profile = settings_.profile, policy = settings_.sizePolicy](std::stop_token stop) {
        return ScreenshotAlbum::fetchFile(path, profile, policy, std::move(stop));
    });
}

void MainWindow::readPictureImage(const QImage& image) {
    fetch([image, profile = settings_.profile,
           policy = settings_.sizePolicy](const std::stop_token& /*stop*/) {
        // decoded already: nothing to stop
        return ScreenshotAlbum::fetchImage(image, profile, policy);
    });
}

void MainWindow::fetch(std::function<AlbumFetch(std::stop_token)> work) {
    // The newest fetch wins anyway: an older one still decoding would only spend a core on a
    // picture that can no longer be shown.
    for (auto& [ticket, stop] : runningFetches_)
        stop.request_stop();
    // Each fetch has its own watcher: overlapping activations each deliver their own outcome.
    auto* watcher = new QFutureWatcher<AlbumFetch>(this);
    const FetchOrder::Ticket ticket = fetchOrder_.start();
    const std::stop_source stop = runningFetches_[ticket];
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, stop] {
        runningFetches_.erase(ticket);
        const AlbumFetch fetch = watcher->result();
        // Stopped, or overtaken by a newer fetch that landed first: it must not put its picture
        // back. A stop that came after the decode ended still drops its outcome.
        if (!stop.stop_requested() && fetch.outcome != AlbumFetch::Outcome::Cancelled &&
            fetchOrder_.deliver(ticket)) {
            deliverFetch(fetch);
        }
        watcher->deleteLater();
        emit photoFetchEnded();
    });
    watcher->setFuture(QtConcurrent::run(
        [work = std::move(work), token = stop.get_token()] { return work(token); }));
}

void MainWindow::cancelFetches() {
    for (auto& [ticket, stop] : runningFetches_)
        stop.request_stop();
}

void MainWindow::deliverFetch(const AlbumFetch& fetch) {
    switch (fetch.outcome) {
        case AlbumFetch::Outcome::Screenshot:
            qInfo("Erhalte Screenshot");
            closeNotAScreenshotAlert();
            setStatus({});
            showPicture(fetch.image, fetch.path, fetch.modified);
            break;
        case AlbumFetch::Outcome::NotAScreenshot:
            setStatus({});
            showNotAScreenshotAlert();
            break;
        case AlbumFetch::Outcome::AlbumUnreadable:
            qInfo().noquote() << QStringLiteral("error: ") + fetch.error;
            if (!QFileInfo::exists(settings_.albumFolder)) {
                setStatus(QStringLiteral("No album folder at %1. Start the helper with --album DIR "
                                         "to read the screenshots of another folder.")
                              .arg(QDir::toNativeSeparators(settings_.albumFolder)));
            } else {
                setStatus(QStringLiteral("The album cannot be read: %1").arg(fetch.error));
            }
            break;
        case AlbumFetch::Outcome::Cancelled:
            break;  // stopped on purpose: nothing to show or say
        case AlbumFetch::Outcome::Nothing:
            if (!fetch.error.isEmpty()) {
                setStatus(QStringLiteral("The newest picture, %1, cannot be read; the board below "
                                         "is from an earlier one.")
                              .arg(QFileInfo(fetch.path).fileName()));
            }
            break;
    }
}

void MainWindow::closeNotAScreenshotAlert() {
    if (errorAlert_)
        errorAlert_->close();
}

void MainWindow::showNotAScreenshotAlert(const QString& reason) {
    // One alert says it; a second identical one on top would only have to be closed twice. Its
    // details follow the newest picture.
    if (errorAlert_ && errorAlert_->isVisible()) {
        if (!reason.isEmpty())
            errorAlert_->setDetailedText(reason);
        return;
    }
    auto* alert = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Error"),
        QStringLiteral("Last Photo is not a Screenshot of Vellicor.\nTo use this app make a "
                       "Screenshot of a running Vellicor game and return to this app."),
        QMessageBox::Ok, view_->window());
    if (!reason.isEmpty())
        alert->setDetailedText(reason);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    errorAlert_ = alert;
    alert->open();  // window-modal, and the event loop goes on
}

bool MainWindow::showPicture(const QImage& image, const QString& path, const QDateTime& modified) {
    const QImage pixels = image.format() == QImage::Format_RGBA8888_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const ImageView view = viewOf(pixels);
    const reading::Board board = reading::readBoard(view, settings_.profile, settings_.reader);
    if (!board.read()) {
        showNotAScreenshotAlert(QString::fromStdString(board.reason));
        return false;
    }
    const bool samePicture =
        !path.isEmpty() && path == picturePath_ && modified == pictureModified_;
    if (!samePicture)
        boardView_->dropCorrections();
    picturePath_ = path;
    pictureModified_ = modified;
    ScreenReceiver receiver(*boardView_, *view_);
    if (settings_.reader == reading::ReaderChoice::Default || board.fromDefaultReader)
        vellicor::scanBoardInto(&view, settings_.profile, receiver);
    else
        reading::handOver(board, view, receiver);
    boardView_->setUnsureTiles(unsureTiles(board));
    qInfo("Fertig analysiert und angezeigt");
    return true;
}

}  // namespace vellicor
