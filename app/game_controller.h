// GameController: the window's one Session and what the window shows of it. It loads the
// dictionary, shows the board of each picture it is given (keeping the player's corrections while
// the same picture comes back), and passes the player's corrections, played rows, choices and
// undos to the session; it has the engine think about each board on which the player is to move
// (on every core but one, for the think time chosen), the session stopping it when the board
// changes or a word is played; it turns the session's board into the board view's look and its game
// into the game's line and played words. Main thread only: the session's threads wake it through a
// queued call, and the session's answer changes only there.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app_settings.h"
#include "board_view.h"
#include "vellicor/session/session.h"

namespace vellicor {

class GameController : public QObject {
    Q_OBJECT
  public:
    explicit GameController(const AppSettings& settings, QObject* parent = nullptr);
    ~GameController() override;

    // Starts loading the word lists on the session's thread; dictionaryLoadEnded follows.
    void loadDictionary();
    [[nodiscard]] bool dictionaryLoaded() const;
    // The word lists of folder in place of those loaded: a new session loads them and shows the
    // board on screen again, with the player's corrections (its game comes back from the games
    // folder). sessionReplaced comes at once, dictionaryLoadEnded when the load ends.
    void reloadDictionary(const QString& folder);
    [[nodiscard]] const QString& wordsFolder() const { return settings_.wordsFolder; }
    // What the last load said of the word lists it passed over, one sentence each; empty when
    // every list was loaded.
    [[nodiscard]] QStringList wordListProblems() const;

    // Reads the board of a decoded picture and shows it when there is one. path and modified say
    // which picture it is: the player's corrections hold while the same picture comes back, and
    // a picture without a path is always a new one. The board as read, with the reason when there
    // is none (the board on screen then stays).
    reading::Board showPicture(const QImage& image, const QString& path = {},
                               const QDateTime& modified = {});
    // The same for a board that Session::readPicture read from image already (off the main
    // thread, with this controller's profile and reader).
    reading::Board showReadPicture(const QImage& image, reading::Board board,
                                   const QString& path = {}, const QDateTime& modified = {});

    // The session of the word lists loaded; another after reloadDictionary.
    [[nodiscard]] const Session& session() const { return *session_; }
    // The board shown as the board view draws it, and the colour behind it on the phone's screen.
    [[nodiscard]] BoardLook look() const;
    // The board as it would stand after the move in row: the same look but for the tiles'
    // owners; look() for a row that holds no move.
    [[nodiscard]] BoardLook lookAfterRow(int row) const;
    // The same after the player takes tiles (none: look()).
    [[nodiscard]] BoardLook lookAfter(const std::vector<int>& tiles) const;

    // The engine. Its latest answer about the board shown, and whether a deeper one may follow.
    [[nodiscard]] const std::optional<EngineAnswer>& engineAnswer() const {
        return session_->engineAnswer();
    }
    [[nodiscard]] bool engineThinking() const { return session_->thinking(); }
    // The tiles of the engine's move, in word order; none for a pass or no answer.
    [[nodiscard]] std::vector<int> engineTiles() const;
    // The list's row that plays the engine's move (one of its words on its tiles); -1 when the
    // list holds none (a word that takes nothing, scored 0, is not listed).
    [[nodiscard]] int engineRow() const;
    // Seconds each think may take; used from the next think on.
    void setThinkSeconds(double seconds) { thinkSeconds_ = seconds; }
    [[nodiscard]] double thinkSeconds() const { return thinkSeconds_; }
    // Search threads: every core but one, which stays the desktop's.
    [[nodiscard]] static int engineThreads();
    [[nodiscard]] std::optional<QColor> screenBackground() const { return screenBackground_; }
    // The tiles of the move in row, in word order; none for a row that holds no move.
    [[nodiscard]] std::vector<int> tilesOfRow(int row) const;

    // The game on screen: one line on it, its played words ("CAT, you (clicked)", oldest first),
    // the words to choose from when more than one made the last move.
    [[nodiscard]] QString gameLine() const;
    // Whose turn it is, in plain words ("Your move"), or who won once the game is over; empty when
    // the moves do not tell.
    [[nodiscard]] QString turnLine() const;
    [[nodiscard]] QStringList playedEntries() const;
    [[nodiscard]] QStringList choices() const;
    [[nodiscard]] bool inGame() const { return session_->game() != nullptr; }
    // The file whose board is shown; empty for a pasted picture or none.
    [[nodiscard]] const QString& picturePath() const { return picturePath_; }

  public slots:
    void correctLetter(int tile, char letter);
    void playRow(int row);
    void choose(const QString& word);
    void undoLastWord();
    // Takes back the played word at index of playedEntries(), such as one the board contradicts.
    void removePlayed(int index);

  signals:
    // Every word list has been read and the board shown (if any) searched with all of them.
    void dictionaryLoadEnded();
    // session() is another one from now on: whoever keeps a reference to it takes the new one.
    void sessionReplaced();
    // A board from another picture than the one shown before: a tile waiting for its letter
    // waits no more. Comes before its boardChanged.
    void newPicture();
    // A new board, or a tile corrected: the board view draws look().
    void boardChanged();
    // The rows were searched again or reordered (a new board, the load's end, replies, a play).
    void rowsChanged();
    // The game's line, played words or choices changed.
    void gameChanged();
    // The engine started or stopped thinking, or has a deeper answer (engineAnswer()).
    void engineChanged();

  private:
    // The session's ties to this object, made before the session, which uses them from then on.
    Session::Hooks hooks();
    static Session::Settings sessionSettings();
    [[nodiscard]] std::unique_ptr<Session> newSession();
    [[nodiscard]] BoardLook lookOf(const reading::Board& board) const;
    void sessionChanged();
    void gameMoved();
    // Starts the engine on the board shown once the events queued so far (the list's first
    // paint) have passed, unless it already thinks about it, it is the opponent's move or the game
    // is over.
    void thinkSoon();
    void think();

    AppSettings settings_;
    std::unique_ptr<game::GameStorage> storage_;
    // What the session's load said, written on its loading thread: the load's end, taken in
    // through the session's own lock, comes after every line. One per session; made
    // with the session's hooks, so declared before it.
    struct LoadSayings {
        std::mutex mutex;
        QStringList lines;
    };
    std::shared_ptr<LoadSayings> loadSayings_;
    std::unique_ptr<Session> session_;
    bool loadEnded_ = false;
    // The picture whose board is shown, kept to show it again with other word lists.
    QImage picture_;
    std::optional<QColor> screenBackground_;
    double thinkSeconds_ = 5.0;
    bool thinkQueued_ = false;
    // The picture whose board is shown, when it came with a path.
    QString picturePath_;
    QDateTime pictureModified_;
};

}  // namespace vellicor
