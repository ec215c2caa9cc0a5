#include "qv_kastel_view.h"

#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <filesystem>

#include "vellicor/dictionary/bundled_words.h"

namespace vellicor {

namespace {

// A button-less alert: only the end of the load or a search takes it down, so the player can
// neither close it nor press Escape.
class LoadingAlert : public QDialog {
  public:
    explicit LoadingAlert(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("loadingAlert"));
        setWindowTitle(QStringLiteral("Loading Dictionary"));
        setWindowModality(Qt::WindowModal);
        // The title stands inside the alert as well, as on the phone: without a window manager
        // there is no title bar to carry it.
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(windowTitle(), this);
        title->setObjectName(QStringLiteral("title"));
        title->setAlignment(Qt::AlignCenter);
        QFont titleFont = title->font();
        titleFont.setBold(true);
        title->setFont(titleFont);
        auto* message = new QLabel(QString(), this);
        message->setObjectName(QStringLiteral("message"));
        message->setAlignment(Qt::AlignCenter);
        message->setVisible(!message->text().isEmpty());
        auto* indicator = new QProgressBar(this);
        indicator->setRange(0, 0);  // busy
        indicator->setTextVisible(false);
        layout->addWidget(title);
        layout->addWidget(message);
        layout->addWidget(indicator);
        // As large as its title and indicator need, at least the phone's alert width: a fixed
        // size cut the title in some fonts.
        setMinimumWidth(260);
        setFixedSize(sizeHint().expandedTo(QSize(260, 90)));
        if (parent != nullptr)
            parent->window()->installEventFilter(this);
    }

    void reject() override {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window may be placed (by the window manager) after the alert was shown: the alert
        // follows it, so that it never stands apart at the screen's corner.
        if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                            event->type() == QEvent::Show)) {
            centreOverWindow();
        }
        return QDialog::eventFilter(watched, event);
    }

  protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        centreOverWindow();
    }

  private:
    void centreOverWindow() {
        if (parentWidget() == nullptr)
            return;
        const QRect window = parentWidget()->window()->frameGeometry();
        QRect placed(QPoint(0, 0), frameGeometry().size());
        placed.moveCenter(window.center());
        move(placed.topLeft() + (pos() - frameGeometry().topLeft()));
    }
};

QColor toQColor(const Color& color) {
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

}  // namespace

void QVKastelView::MainThreadHost::queueOnMainThread(std::function<void()> task) {
    QMetaObject::invokeMethod(&view_, std::move(task), Qt::QueuedConnection);
}

void QVKastelView::MainThreadHost::searchFinished() {
    view_.searchFinished();
}

void QVKastelView::MainThreadHost::logLine(const std::string& line) {
    qInfo().noquote() << QString::fromStdString(line);
}

QVKastelView::QVKastelView(const QRect& frame, const QString& wordsFolder, const QFont& tileFont,
                           QWidget* parent)
    : QWidget(parent), tileFont_(tileFont) {
    setGeometry(frame);
    // No background until the board scan sets one: the screen behind shows through.
    setAutoFillBackground(false);

    const std::filesystem::path folder(QFile::encodeName(wordsFolder).toStdString());
    loader_ = std::thread([this, folder] {
        state_.loadWords(folder, bundledWordImage());
        // Queued after the board state's own end-of-load step, so it runs once that has searched.
        host_.queueOnMainThread([this] { loadDidEnd(); });
    });

    myAlertView_ = new LoadingAlert(this);
    myAlertView_->show();
}

QVKastelView::~QVKastelView() {
    // The loader only reads files and posts to this view, never waits for the main thread, so
    // joining cannot deadlock; what it posts dies unrun with the view.
    if (loader_.joinable())
        loader_.join();
}

void QVKastelView::setBackgroundColor(const OptionalColor& color) {
    if (color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, toQColor(*color));
        setPalette(palette);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    update();
}

void QVKastelView::setWertigkeiten(const std::vector<int>* values) {
    state_.setWertigkeiten(values);
}

void QVKastelView::setColors(const std::vector<Color>* colors) {
    if (!colors)
        return;
    state_.setColors(colors);
    update();
}

void QVKastelView::setPosition(const std::optional<game::Position>& position) {
    state_.setPosition(position);
    update();
}

void QVKastelView::setCharacters(const std::vector<std::string>* letters) {
    if (!letters)
        return;
    state_.setCharacters(letters);
    update();
}

void QVKastelView::drawRect(QPainter& painter, const QRect&) const {
    painter.setFont(tileFont_);
    int x = 0;
    int y = 0;
    for (const TileRecord& record : state_.kastles()) {
        if (record.color)
            painter.fillRect(QRect(x, y, kTileSize, kTileSize), toQColor(*record.color));
        if (record.character) {
            painter.setPen(Qt::black);
            // Without Qt::TextDontClip the letter is clipped to its rectangle.
            painter.drawText(QRect(x, y + kLetterDrop, kTileSize, kTileSize),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromStdString(*record.character));
        }
        x += kTileSize;
        if (x >= kSide) {
            x = 0;
            y += kTileSize;
        }
    }
    drawProtection(painter);
    drawOutlines(painter);
}

QRect QVKastelView::tileRect(int tile) {
    return {(tile % 5) * kTileSize, (tile / 5) * kTileSize, kTileSize, kTileSize};
}

void QVKastelView::drawProtection(QPainter& painter) const {
    const auto& position = state_.position();
    if (!position)
        return;
    // A protected tile is framed in a deeper shade of its own colour, as a wall round it.
    const game::TileMask shielded =
        position->protectedOf(game::Side::Player) | position->protectedOf(game::Side::Opponent);
    const auto& tiles = state_.kastles();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int tile = 0; tile < game::kTiles && static_cast<std::size_t>(tile) < tiles.size();
         ++tile) {
        if ((shielded & game::tileBit(tile)) == 0)
            continue;
        const auto& color = tiles[static_cast<std::size_t>(tile)].color;
        const QColor wall = color ? toQColor(*color).darker(150) : QColor(60, 60, 60);
        painter.setPen(QPen(wall, kProtectionFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const int inset = kProtectionFrame / 2;
        painter.drawRect(tileRect(tile).adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    painter.restore();
}

void QVKastelView::drawOutlines(QPainter& painter) const {
    if (outlined_.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor outline(255, 176, 0);
    QFont numberFont = font();
    numberFont.setBold(true);
    numberFont.setPixelSize(kBadgeSize - 5);
    painter.setFont(numberFont);
    for (std::size_t i = 0; i < outlined_.size(); ++i) {
        const QRect square = tileRect(outlined_[i]);
        painter.setPen(QPen(outline, kOutlineWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kOutlineWidth / 2.0 + 1;
        painter.drawRoundedRect(QRectF(square).adjusted(inset, inset, -inset, -inset), 6, 6);
        // The letter's place in the word, in a badge at the tile's lower left.
        const QRectF badge(square.left() + 4, square.bottom() - kBadgeSize - 3, kBadgeSize,
                           kBadgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 30));
        painter.drawEllipse(badge);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(i + 1));
    }
    painter.restore();
}

void QVKastelView::showMoveOfRow(int row) {
    std::vector<int> tiles;
    const auto& search = state_.moveSearch();
    const auto& moves = state_.moves();
    if (search && row >= 0 && static_cast<std::size_t>(row) < moves.size()) {
        const game::Move& move = moves[static_cast<std::size_t>(row)];
        tiles = search->tilesInWordOrder(*move.play.word, move.play.used);
    }
    if (tiles != outlined_) {
        outlined_ = std::move(tiles);
        update();
    }
}

void QVKastelView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawRect(painter, event->rect());
}

void QVKastelView::didSelectRowAtIndexPath(const QModelIndex& indexPath) {
    if (!indexPath.isValid())
        return;
    model_.didSelectRow(indexPath.row());
}

void QVKastelView::searchFinished() {
    // The rows are new: the table tells again which one is looked at.
    showMoveOfRow(-1);
    model_.reloadData();
    dismissLoadingAlert();
}

void QVKastelView::loadDidEnd() {
    dictionaryLoaded_ = true;
    // With no board yet there is nothing left to wait for: a player who opened the application
    // before taking a screenshot must not face a window blocked for good.
    dismissLoadingAlert();
    emit dictionaryLoadEnded();
}

void QVKastelView::dismissLoadingAlert() {
    if (myAlertView_->isVisible())
        myAlertView_->hide();
}

}  // namespace vellicor
