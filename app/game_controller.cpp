#include "game_controller.h"

#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "vellicor/platform/game_file_storage.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/session/board_after_move.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor {

namespace {

// Each channel goes from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
Color colorOf(QRgb pixel) {
    return {static_cast<float>(qRed(pixel)) / 255.0f, static_cast<float>(qGreen(pixel)) / 255.0f,
            static_cast<float>(qBlue(pixel)) / 255.0f, static_cast<float>(qAlpha(pixel)) / 255.0f};
}

std::filesystem::path pathOf(const QString& folder) {
    // encodeName() gives the bytes Qt itself would use for the file name, so folders with accents
    // or other scripts are found.
    return {QFile::encodeName(folder).toStdString()};
}

// The game files of folder; a file set aside is said as a warning, like Qt's own.
std::unique_ptr<game::GameStorage> storageIn(const QString& folder) {
    // No folder set gives a null storage, which the constructor passes on to the session as it is.
    if (folder.isEmpty())
        return nullptr;
    return std::make_unique<GameFileStorage>(pathOf(folder), [](const std::string& sentence) {
        qWarning().noquote() << QString::fromStdString(sentence);
    });
}

// The pixels as the readers take them.
QImage premultiplied(const QImage& image) {
    return image.format() == QImage::Format_RGBA8888_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QString upper(const std::string& word) {
    return QString::fromStdString(word).toUpper();
}

QString entryFor(const game::PlayedWord& word) {
    const QString who =
        word.by == Side::Player ? QStringLiteral("you") : QStringLiteral("opponent");
    // A string view need not end in a null character, so its length goes along with the data
    // below.
    const std::string_view source = game::sourceName(word.source);
    return QStringLiteral("%1, %2 (%3)")
        .arg(upper(word.word), who,
             QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
}

}  // namespace

GameController::GameController(const AppSettings& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      storage_(storageIn(settings.gamesFolder)),
      session_(newSession()) {}

GameController::~GameController() = default;

Session::Hooks GameController::hooks() {
    Session::Hooks hooks;
    // A worker has a result: the session takes it in on the main thread. A wake of a session
    // replaced since finds the new one, which then has nothing to take in.
    hooks.wake = [this] {
        QMetaObject::invokeMethod(
            this, [this] { session_->deliver(); }, Qt::QueuedConnection);
    };
    hooks.changed = [this] { sessionChanged(); };
    hooks.thought = [this] { emit engineChanged(); };
    loadSayings_ = std::make_shared<LoadSayings>();
    hooks.log = [sayings = loadSayings_](const std::string& line) {
        const QString sentence = QString::fromStdString(line);
        // Through Qt's message handler, like the program's other log lines.
        qInfo().noquote() << sentence;
        std::lock_guard lock(sayings->mutex);
        sayings->lines << sentence;
    };
    return hooks;
}

std::unique_ptr<Session> GameController::newSession() {
    auto session = std::make_unique<Session>(hooks(), sessionSettings());
    session->rememberGamesIn(storage_.get());
    return session;
}

Session::Settings GameController::sessionSettings() {
    Session::Settings settings;
    // The table shows the ranked moves at once; the replies reorder the best ones later.
    settings.repliesAside = true;
    return settings;
}

void GameController::loadDictionary() {
    session_->loadDictionary(pathOf(settings_.wordsFolder), bundledWordImage());
}

void GameController::reloadDictionary(const QString& folder) {
    std::vector<std::pair<int, char>> corrections;
    for (int tile = 0; tile < 25; ++tile) {
        if (session_->corrected(tile))
            corrections.emplace_back(tile, session_->letter(tile));
    }
    // The old session goes after the new one is in place (it waits for its threads), so that
    // nothing ever sees no session.
    std::unique_ptr<Session> old = std::exchange(session_, newSession());
    settings_.wordsFolder = folder;
    loadEnded_ = false;
    emit sessionReplaced();
    old.reset();
    loadDictionary();
    if (!picture_.isNull() &&
        session_->showPicture(viewOf(picture_), settings_.profile, settings_.reader).read()) {
        for (const auto& [tile, letter] : corrections)
            session_->correctLetter(tile, letter);
    }
    emit boardChanged();
    emit rowsChanged();
    emit gameChanged();
    emit engineChanged();
}

bool GameController::dictionaryLoaded() const {
    return loadEnded_;
}

void GameController::sessionChanged() {
    if (!loadEnded_ && session_->dictionaryLoaded()) {
        loadEnded_ = true;
        // With every word the move between the game's boards can be read.
        emit rowsChanged();
        emit gameChanged();
        emit dictionaryLoadEnded();
        thinkSoon();
        return;
    }
    emit rowsChanged();
}

reading::Board GameController::showPicture(const QImage& image, const QString& path,
                                           const QDateTime& modified) {
    const QImage pixels = premultiplied(image);
    return showReadPicture(
        pixels, Session::readPicture(viewOf(pixels), settings_.profile, settings_.reader), path,
        modified);
}

reading::Board GameController::showReadPicture(const QImage& image, reading::Board board,
                                               const QString& path, const QDateTime& modified) {
    if (!board.read())
        return board;
    const QImage pixels = premultiplied(image);
    const bool samePicture =
        !path.isEmpty() && path == picturePath_ && modified == pictureModified_;
    session_->showReadBoard(board, settings_.reader, samePicture);
    picture_ = pixels;
    picturePath_ = path;
    pictureModified_ = modified;
    if (!samePicture)
        emit newPicture();
    // The phone's screen behind the board, as sampled just inside its corner.
    if (pixels.width() > 1 && pixels.height() > 1)
        screenBackground_ = QColor::fromRgba(image.pixel(1, 1));
    emit boardChanged();
    emit rowsChanged();
    emit gameChanged();
    thinkSoon();
    return board;
}

BoardLook GameController::look() const {
    const std::optional<reading::Board>& board = session_->board();
    return board ? lookOf(*board) : BoardLook{};
}

BoardLook GameController::lookAfterRow(int row) const {
    return lookAfter(tilesOfRow(row));
}

BoardLook GameController::lookAfter(const std::vector<int>& tiles) const {
    const std::optional<reading::Board>& board = session_->board();
    if (!board || tiles.empty())
        return look();
    return lookOf(boardAfterMove(*board, tiles));
}

std::vector<int> GameController::engineTiles() const {
    const std::optional<EngineAnswer>& answer = session_->engineAnswer();
    return answer && answer->move ? answer->move->play.tiles : std::vector<int>{};
}

int GameController::engineRow() const {
    const std::optional<EngineAnswer>& answer = session_->engineAnswer();
    if (!answer || !answer->move || !session_->knowsOwners())
        return -1;
    std::vector<int> wanted = answer->move->play.tiles;
    std::sort(wanted.begin(), wanted.end());
    const std::vector<std::string>& words = answer->move->words;
    for (std::size_t row = 0; row < session_->moveCount(); ++row) {
        const MoveAnswer move = session_->move(row);
        if (std::find(words.begin(), words.end(), move.play.word) == words.end())
            continue;
        std::vector<int> tiles = move.play.tiles;
        std::sort(tiles.begin(), tiles.end());
        if (tiles == wanted)
            return static_cast<int>(row);
    }
    return -1;
}

QStringList GameController::wordListProblems() const {
    std::lock_guard lock(loadSayings_->mutex);
    return loadSayings_->lines;
}

int GameController::engineThreads() {
    return std::max(1, QThread::idealThreadCount() - 1);
}

void GameController::thinkSoon() {
    if (thinkQueued_)
        return;
    thinkQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            thinkQueued_ = false;
            think();
        },
        Qt::QueuedConnection);
}

void GameController::think() {
    // A think about this board runs or has ended: the session drops both when the board changes.
    if (session_->thinking() || session_->engineAnswer())
        return;
    // The player's helper: on the opponent's move it waits for the next screenshot, and once the
    // game is over there is no move to think about.
    if (session_->toMove() == Side::Opponent || session_->gameOver())
        return;
    ThinkSettings settings;
    settings.seconds = thinkSeconds_;
    settings.threads = engineThreads();
    settings.side = Side::Player;
    // The engine runs beside the window: the lists it fills and paints come first.
    settings.yieldCores = true;
    if (session_->think(settings))
        emit engineChanged();
}

BoardLook GameController::lookOf(const reading::Board& board) const {
    BoardLook look;
    look.present = true;
    if (screenBackground_)
        look.background = colorOf(screenBackground_->rgba());
    for (int tile = 0; tile < 25; ++tile) {
        const reading::Tile& read = board.tiles[static_cast<std::size_t>(tile)];
        TileLook& shown = look.tiles[static_cast<std::size_t>(tile)];
        shown.letter = session_->letter(tile);
        if (!read.hole)
            shown.fill = read.fill;
        // Protection is drawn only where the owners of the whole board are known.
        shown.isProtected = read.isProtected && board.position.has_value();
        shown.unsure = session_->unsure(tile);
    }
    return look;
}

std::vector<int> GameController::tilesOfRow(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= session_->rowCount())
        return {};
    const Row shown = session_->row(static_cast<std::size_t>(row));
    return shown.move ? shown.move->play.tiles : std::vector<int>{};
}

QString GameController::gameLine() const {
    return QString::fromStdString(session_->gameLine());
}

QString GameController::turnLine() const {
    return QString::fromStdString(session_->turnLine());
}

QStringList GameController::playedEntries() const {
    QStringList entries;
    if (const game::GameRecord* record = session_->game()) {
        for (const game::PlayedWord& word : record->played())
            entries << entryFor(word);
    }
    return entries;
}

QStringList GameController::choices() const {
    QStringList words;
    for (const std::string& word : session_->choices())
        words << upper(word);
    return words;
}

void GameController::correctLetter(int tile, char letter) {
    if (!session_->correctLetter(tile, letter))
        return;
    emit boardChanged();
    emit rowsChanged();
    emit engineChanged();  // the think about the board as it was is dropped
    thinkSoon();
}

void GameController::playRow(int row) {
    if (row < 0 || !session_->playRow(static_cast<std::size_t>(row)))
        return;
    // The opponent moves next: the engine waits for their move's screenshot.
    session_->stopThinking();
    emit rowsChanged();
    emit gameChanged();
    emit engineChanged();
}

void GameController::choose(const QString& word) {
    if (session_->choose(word.toLower().toStdString()))
        gameMoved();
}

void GameController::undoLastWord() {
    if (session_->undo())
        gameMoved();
}

void GameController::removePlayed(int index) {
    if (index >= 0 && session_->removePlayed(static_cast<std::size_t>(index)))
        gameMoved();
}

void GameController::gameMoved() {
    emit rowsChanged();
    emit gameChanged();
    emit engineChanged();
    // The game's words changed: the engine thinks again about the position it leaves.
    thinkSoon();
}

}  // namespace vellicor
