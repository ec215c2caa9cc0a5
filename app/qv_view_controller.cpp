/*
 * Lays out the screen at fixed frames and turns the album's newest picture into a board on it. A
 * fetch runs on a worker thread and returns through a watcher to deliverFetch, which starts a
 * scan, raises an alert, logs an error or does nothing. The scan reads the board first, and a
 * failed read leaves the screen's last board as it was. loadView has to run before an outcome
 * arrives, since the alert and the scan use the views it creates.
 */
#include "qv_view_controller.h"

#include <QFutureWatcher>
#include <QMessageBox>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "banner_view.h"
#include "qv_kastel_view.h"
#include "results_model.h"
#include "tile_font.h"
#include "ui_QVViewController.h"
#include "vellicor/board_reading.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"

namespace vellicor {

namespace {

// Equal to the board's side, 5 tiles of 64, so the board spans the full width.
constexpr int kScreenWidth = 320;
constexpr int kTableTop = 50;

// Where the board scan's results go: the board view and the root view behind it.
class ScreenReceiver final : public BoardReceiver {
  public:
    // Holds references only, so a receiver must not outlive the two views; each scan makes its own
    // as a local.
    ScreenReceiver(QVKastelView& board, QWidget& root) : board_(board), root_(root) {}

    void setBoardBackgroundColor(const OptionalColor& color) override {
        board_.setBackgroundColor(color);
    }
    // No colour keeps the root's last one, whereas the board view stops filling and lets the root
    // show through.
    void setRootBackgroundColor(const OptionalColor& color) override {
        if (!color)
            return;
        QPalette palette = root_.palette();
        palette.setColor(QPalette::Window,
                         QColor::fromRgbF(color->red, color->green, color->blue, color->alpha));
        root_.setPalette(palette);
        // A plain child widget paints its palette's Window colour only with this on.
        root_.setAutoFillBackground(true);
    }
    void setWertigkeiten(const std::vector<int>* values) override {
        board_.setWertigkeiten(values);
    }
    void setColors(const std::vector<Color>* colors) override { board_.setColors(colors); }
    void setCharacters(const std::vector<std::string>* letters) override {
        board_.setCharacters(letters);
    }
    void setPosition(const std::optional<game::Position>& position) override {
        board_.setPosition(position);
    }

  private:
    QVKastelView& board_;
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

// Reads the album folder from settings_, since the parameter has been moved from by then; this
// relies on settings_ being declared before assetsLibrary_.
QVViewController::QVViewController(AppSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), assetsLibrary_(settings_.albumFolder) {}

// Defined here because the header only forward-declares the Ui class, which unique_ptr needs
// complete to delete.
QVViewController::~QVViewController() = default;

QRect QVViewController::bannerFrame() {
    return {0, 0, BannerView::kWidth, BannerView::kHeight};
}

// Flush with the bottom edge: a frame height of 480 puts the top at 160.
QRect QVViewController::boardFrame(int frameHeight) {
    const auto top = static_cast<int>(static_cast<float>(frameHeight) - 320.0f);
    return {0, top, QVKastelView::kSide, QVKastelView::kSide};
}

// Fills the gap down to the board: at a height of 480 it is 160 - 50 = 110 high, and it needs more
// than 370 to have any height.
QRect QVViewController::tableFrame(int frameHeight) {
    // The table's top is a number of its own, not derived from the banner's size.
    return {0, kTableTop, kScreenWidth, boardFrame(frameHeight).y() - kTableTop};
}

void QVViewController::loadView(QWidget* window) {
    view_ = new QWidget(window);
    ui_ = std::make_unique<Ui::QVViewController>();
    ui_->setupUi(view_);
    // Set after setupUi, so that this size wins over one from the interface file.
    view_->setGeometry(0, 0, kScreenWidth, static_cast<int>(settings_.profile.frameHeight));
    viewDidLoad();
    // A child added to a window that is already visible stays hidden until shown.
    view_->show();
}

void QVViewController::viewDidLoad() {
    const int height = static_cast<int>(settings_.profile.frameHeight);

    const QFont font = tileFont(settings_.resourcesFolder);
    kastelView_ = new QVKastelView(boardFrame(height), settings_.wordsFolder, font, view_);
    kastelView_->setProperty("tag", kBoardViewTag);

    bannerView_ = new BannerView(bannerFrame(), view_);
    bannerView_->setFont(font);  // the house banner speaks in the board's letters
    bannerView_->setAdUnitID(QStringLiteral(VELLICOR_AD_UNIT_ID));
    bannerView_->setRootViewController(this);
    AdRequest request;
    request.testing = false;
    bannerView_->loadRequest(request);

    tableView_ = new ResultsTableView(tableFrame(height), view_);
    // The model is a member of the board view, so the board view must be created first.
    tableView_->setModel(kastelView_->resultsModel());
    connect(tableView_, &ResultsTableView::rowTouched, kastelView_,
            &QVKastelView::didSelectRowAtIndexPath);
}

void QVViewController::updateLastPhotoThumbnail() {
    qInfo("Frage um Screenshot");
    // Each fetch has its own watcher: overlapping activations each deliver their own outcome.
    auto* watcher = new QFutureWatcher<AlbumFetch>(this);
    // Connected before setFuture, so that a fetch ending at once is not missed. With this as
    // context, the handler runs on the controller's thread and is dropped if the controller goes
    // first.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        deliverFetch(watcher->result());
        // Deferred, because the watcher is still emitting the signal being handled.
        watcher->deleteLater();
        emit photoFetchEnded();
    });
    // The worker gets its own copies and never reaches into the controller, which may change or go
    // while it runs.
    watcher->setFuture(QtConcurrent::run(
        [album = assetsLibrary_, profile = settings_.profile, policy = settings_.sizePolicy] {
            return album.fetchNewest(profile, policy);
        }));
}

void QVViewController::deliverFetch(const AlbumFetch& fetch) {
    switch (fetch.outcome) {
        case AlbumFetch::Outcome::Screenshot:
            qInfo("Erhalte Screenshot");
            // The result can be ignored: a failed read has already raised its own alert.
            startCheckWithImage(fetch.image, fetch.path, fetch.modified);
            break;
        case AlbumFetch::Outcome::NotAScreenshot:
            showNotAScreenshotAlert();
            break;
        case AlbumFetch::Outcome::AlbumUnreadable:
            qInfo().noquote() << QStringLiteral("error: ") + fetch.error;
            break;
        case AlbumFetch::Outcome::Nothing:
            break;
    }
}

void QVViewController::showNotAScreenshotAlert(const QString& reason) {
    auto* alert = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Error"),
        QStringLiteral("Last Photo is not a Screenshot of Vellicor.\nTo use this app make a "
                       "Screenshot of a running Vellicor game and return to this app."),
        QMessageBox::Ok, view_->window());
    if (!reason.isEmpty())
        alert->setDetailedText(reason);
    // No pointer is kept, so the box deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();  // window-modal, and the event loop goes on
}

bool QVViewController::startCheckWithImage(const QImage& image, const QString& path,
                                           const QDateTime& modified) {
    // Stays a named local so that the pixels last until view is used for the final time below.
    const QImage pixels = image.format() == QImage::Format_RGBA8888_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const ImageView view = viewOf(pixels);
    const reading::Board board = reading::readBoard(view, settings_.profile, settings_.reader);
    // Returns before anything is stored or handed over, so the last picture's identity and
    // corrections survive.
    if (!board.read()) {
        showNotAScreenshotAlert(QString::fromStdString(board.reason));
        return false;
    }
    // Path and modification time must both match: a file overwritten under the same name counts as
    // new, and so does a picture without a path.
    const bool samePicture =
        !path.isEmpty() && path == picturePath_ && modified == pictureModified_;
    // Reading the same file again, as on a return to the application, keeps the player's
    // corrections.
    if (!samePicture)
        kastelView_->dropCorrections();
    picturePath_ = path;
    pictureModified_ = modified;
    ScreenReceiver receiver(*kastelView_, *view_);
    // The default reader's boards are scanned again from the pixels; another reader's board is
    // handed over as already read. The qualified name is needed because the member function of the
    // same name hides the free one.
    if (settings_.reader == reading::ReaderChoice::Default || board.fromDefaultReader)
        vellicor::startCheckWithImage(&view, settings_.profile, receiver);
    else
        reading::handOver(board, view, receiver);
    // Set for both branches, once the new board has been handed over.
    kastelView_->setUnsureTiles(unsureTiles(board));
    qInfo("Fertig analysiert und angezeigt");
    return true;
}

}  // namespace vellicor
