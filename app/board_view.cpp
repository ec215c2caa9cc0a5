#include "board_view.h"

#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "vellicor/game/spellable_words.h"
#include "vellicor/session/turn_text.h"
#include "vellicor/words/bundled_words.h"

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

// Black letters unless white stands out better from the fill (the dark themes' tiles): the
// contrast of relative luminances, as the web's accessibility rules measure it. Every fill of the
// default colours keeps its black letters.
QColor letterColorOn(const std::optional<Color>& fill) {
    if (!fill)
        return Qt::black;
    const auto linear = [](float c) {
        const double v = c;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(fill->red) + 0.7152 * linear(fill->green) + 0.0722 * linear(fill->blue);
    const double againstBlack = (luminance + 0.05) / 0.05;
    const double againstWhite = 1.05 / (luminance + 0.05);
    return againstWhite > againstBlack ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace

void BoardView::MainThreadHost::queueOnMainThread(std::function<void()> task) {
    QMetaObject::invokeMethod(&view_, std::move(task), Qt::QueuedConnection);
}

void BoardView::MainThreadHost::searchFinished() {
    view_.searchFinished();
}

void BoardView::MainThreadHost::repliesFound() {
    view_.repliesFound();
}

void BoardView::MainThreadHost::logLine(const std::string& line) {
    qInfo().noquote() << QString::fromStdString(line);
}

BoardView::BoardView(const QRect& frame, const QString& wordsFolder, const QFont& tileFont,
                     QWidget* parent)
    : QWidget(parent), tileFont_(tileFont) {
    setGeometry(frame);
    // No background until the board scan sets one: the screen behind shows through.
    setAutoFillBackground(false);
    // The table shows the ranked moves at once; the replies reorder the best ones when they come.
    state_.searchRepliesAside(true);
    // A click on a tile takes the keyboard, for the letter that corrects it.
    setFocusPolicy(Qt::ClickFocus);

    const std::filesystem::path folder(QFile::encodeName(wordsFolder).toStdString());
    loader_ = std::thread([this, folder] {
        state_.loadWords(folder, bundledWordImage());
        // Queued after the board state's own end-of-load step, so it runs once that has searched.
        host_.queueOnMainThread([this] { loadDidEnd(); });
    });

    loadingAlert_ = new LoadingAlert(this);
    loadingAlert_->show();
}

BoardView::~BoardView() {
    // The loader only reads files and posts to this view, never waits for the main thread, so
    // joining cannot deadlock; what it posts dies unrun with the view.
    if (loader_.joinable())
        loader_.join();
}

void BoardView::setBackgroundColor(const OptionalColor& color) {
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

void BoardView::setValueClasses(const std::vector<int>* values) {
    state_.setValueClasses(values);
}

void BoardView::setColors(const std::vector<Color>* colors) {
    if (!colors)
        return;
    state_.setColors(colors);
    update();
}

void BoardView::setPosition(const std::optional<Position>& position) {
    state_.setPosition(position);
    update();
}

void BoardView::setCharacters(const std::vector<std::string>* letters) {
    if (!letters)
        return;
    // A tile waiting for its letter keeps waiting while the same picture is read again (the
    // click that activates the window reads it again); a new picture drops the wait.
    state_.setUnsureTiles(0);
    state_.setCharacters(letters);
    // Before the search that setCharacters queued: it must already leave the game's words out.
    boardName_ = game::gameName(*letters);
    if (dictionaryLoaded_) {
        readGame();
    } else {
        gameUnread_ = true;  // the candidates need the whole dictionary
    }
    update();
}

void BoardView::setUnsureTiles(std::uint32_t tiles) {
    state_.setUnsureTiles(tiles);
    update();
}

void BoardView::dropCorrections() {
    pendingTile_.reset();
    state_.dropCorrections();
    update();
}

QColor BoardView::letterColorFor(const std::optional<Color>& fill) {
    return letterColorOn(fill);
}

void BoardView::drawUnsureMark(QPainter& painter, int tile, const QColor& ink) const {
    // A dashed frame inside the tile and a small question mark in its top-right corner: the
    // letter may be wrong, click the tile to put it right.
    const QRect square = tileRect(tile);
    painter.save();
    QPen pen(ink, 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square.adjusted(5, 5, -6, -6));
    QFont small = tileFont_;
    small.setPixelSize(14);
    painter.setFont(small);
    painter.setPen(ink);
    painter.drawText(QRect(square.right() - 19, square.top() + 7, 12, 16), Qt::AlignCenter,
                     QStringLiteral("?"));
    painter.restore();
}

void BoardView::drawPendingMark(QPainter& painter, int tile, const QColor& ink) const {
    // A solid frame: this tile takes the next letter typed.
    painter.save();
    painter.setPen(QPen(ink, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(tileRect(tile).adjusted(2, 2, -2, -2));
    painter.restore();
}

void BoardView::rememberGamesIn(const QString& folder) {
    // The application's log is where a game file set aside is told.
    store_ = std::make_unique<GameFileStorage>(
        QFile::encodeName(folder).toStdString(), [](const std::string& sentence) {
            qWarning().noquote() << QString::fromStdString(sentence);
        });
    memory_.setStorage(store_.get());
}

namespace {

QString upper(const std::string& word) {
    return QString::fromStdString(word).toUpper();
}

QString playedLine(Side by, const std::string& word) {
    return QString::fromStdString(playedSentence(by, word));
}

}  // namespace

void BoardView::readGame() {
    gameUnread_ = false;
    const game::GameMemory::Observation seen =
        memory_.observe(boardName_, state_.position(),
                        [this] { return game::spellableWords(state_.dictionary(), *boardName_); });
    if (seen.unchanged && !seen.newGame) {
        // The same board again (each activation reads the newest picture): what was said stands.
        playedWordsChanged();
        return;
    }
    choices_.clear();
    moveLine_.clear();
    if (seen.turn) {
        TurnText text = describeTurn(*seen.turn);
        moveLine_ = QString::fromStdString(text.line);
        choices_ = std::move(text.choices);
        choiceSide_ = text.choiceSide;
    }
    playedWordsChanged();
}

void BoardView::playedWordsChanged() {
    const game::GameRecord* record = memory_.current();
    state_.setRefusedWords(record ? record->refused() : game::RefusedWords());
    model_.reloadData();
    emit gameChanged();
}

QString BoardView::gameLine() const {
    if (memory_.problem().empty())
        return moveLine_;
    const QString problem = QStringLiteral("Played words cannot be remembered. %1")
                                .arg(QString::fromStdString(memory_.problem()));
    return moveLine_.isEmpty() ? problem : moveLine_ + QLatin1Char(' ') + problem;
}

void BoardView::chooseWord(const std::string& word) {
    if (std::find(choices_.begin(), choices_.end(), word) == choices_.end())
        return;
    memory_.choose(word, choiceSide_);
    moveLine_ = playedLine(choiceSide_, word);
    choices_.clear();
    playedWordsChanged();
}

void BoardView::undoLastWord() {
    const std::optional<game::PlayedWord> taken = memory_.undo();
    if (!taken)
        return;
    moveLine_ = QStringLiteral("%1 is listed again.").arg(upper(taken->word));
    playedWordsChanged();
    // The words it refused come back only with a fresh search.
    state_.start();
}

void BoardView::paintTiles(QPainter& painter, const QRect&) const {
    painter.setFont(tileFont_);
    int x = 0;
    int y = 0;
    int tile = 0;
    for (const TileRecord& record : state_.tiles()) {
        if (record.color)
            painter.fillRect(QRect(x, y, kTileSize, kTileSize), toQColor(*record.color));
        const QColor ink = letterColorFor(record.color);
        if (record.character) {
            painter.setPen(ink);
            // Without Qt::TextDontClip the letter is clipped to its rectangle.
            painter.drawText(QRect(x, y + kLetterDrop, kTileSize, kTileSize),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             QString::fromStdString(*record.character));
        }
        if (state_.unsure(tile))
            drawUnsureMark(painter, tile, ink);
        if (pendingTile_ == tile)
            drawPendingMark(painter, tile, ink);
        ++tile;
        x += kTileSize;
        if (x >= kSide) {
            x = 0;
            y += kTileSize;
        }
    }
    drawProtection(painter);
    drawOutlines(painter);
}

QRect BoardView::tileRect(int tile) {
    return {(tile % 5) * kTileSize, (tile / 5) * kTileSize, kTileSize, kTileSize};
}

void BoardView::drawProtection(QPainter& painter) const {
    const auto& position = state_.position();
    if (!position)
        return;
    // A protected tile is framed in a deeper shade of its own colour, as a wall round it.
    const TileMask shielded =
        position->protectedOf(Side::Player) | position->protectedOf(Side::Opponent);
    const auto& tiles = state_.tiles();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int tile = 0; tile < kTiles && static_cast<std::size_t>(tile) < tiles.size(); ++tile) {
        if ((shielded & tileBit(tile)) == 0)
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

void BoardView::drawOutlines(QPainter& painter) const {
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

void BoardView::showMoveOfRow(int row) {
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

bool BoardView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Only an unsure tile explains itself; elsewhere any tip still showing goes.
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = help->pos();
    const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() < kSide && at.y() < kSide;
    if (inside && state_.unsure(at.y() / kTileSize * 5 + at.x() / kTileSize)) {
        QToolTip::showText(help->globalPos(), QString::fromLatin1(kUnsureTip), this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !state_.loaded() || at.x() < 0 || at.y() < 0 ||
        at.x() >= kSide || at.y() >= kSide) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int tile = at.y() / kTileSize * 5 + at.x() / kTileSize;
    // A second click on the waiting tile takes the wait back.
    if (pendingTile_ == tile)
        pendingTile_.reset();
    else
        pendingTile_ = tile;
    setFocus(Qt::MouseFocusReason);
    update();
}

void BoardView::keyPressEvent(QKeyEvent* event) {
    if (!pendingTile_) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        pendingTile_.reset();
        update();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.front().isLetter() && text.front().toUpper().unicode() >= 'A' &&
        text.front().toUpper().unicode() <= 'Z') {
        const int tile = *pendingTile_;
        pendingTile_.reset();
        state_.correctLetter(tile, static_cast<char>(text.front().toUpper().unicode()));
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BoardView::focusOutEvent(QFocusEvent* event) {
    // The wait ends when the player turns to another part of the screen, not when the window
    // loses or gains activation around the click.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
        reason == Qt::BacktabFocusReason) {
        pendingTile_.reset();
        update();
    }
    QWidget::focusOutEvent(event);
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintTiles(painter, event->rect());
}

void BoardView::playRowAt(const QModelIndex& indexPath) {
    if (!indexPath.isValid() || indexPath.row() >= state_.rowCount())
        return;
    const std::string word = state_.rowAt(indexPath.row()).word();
    model_.playRow(indexPath.row());
    if (memory_.play(word, Side::Player, game::Source::Clicked)) {
        choices_.clear();
        playedWordsChanged();
    }
}

void BoardView::searchFinished() {
    // The rows are new: the table tells again which one is looked at.
    showMoveOfRow(-1);
    model_.reloadData();
    dismissLoadingAlert();
}

void BoardView::repliesFound() {
    // The best rows changed places: the row looked at is not the same move any more.
    showMoveOfRow(-1);
    model_.reloadData();
}

void BoardView::loadDidEnd() {
    dictionaryLoaded_ = true;
    if (gameUnread_)
        readGame();
    // With no board yet there is nothing left to wait for: a player who opened the application
    // before taking a screenshot must not face a window blocked for good.
    dismissLoadingAlert();
    emit dictionaryLoadEnded();
}

void BoardView::dismissLoadingAlert() {
    if (loadingAlert_->isVisible())
        loadingAlert_->hide();
}

}  // namespace vellicor
