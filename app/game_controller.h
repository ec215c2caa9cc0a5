// GameController: the window's one Session and what the window shows of it. It loads the
// dictionary, shows the board of each picture it is given (keeping the player's corrections while
// the same picture comes back), and passes the player's corrections, played rows, choices and
// undos to the session; it turns the session's board into the board view's look and its game into
// the game's line and played words. Main thread only: the session's threads wake it through a
// queued call, and the session's answer changes only there.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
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

    // Reads the board of a decoded picture and shows it when there is one. path and modified say
    // which picture it is: the player's corrections hold while the same picture comes back, and
    // a picture without a path is always a new one. The board as read, with the reason when there
    // is none (the board on screen then stays).
    reading::Board showPicture(const QImage& image, const QString& path = {},
                               const QDateTime& modified = {});

    [[nodiscard]] const Session& session() const { return session_; }
    // The board shown as the board view draws it, and the colour behind it on the phone's screen.
    [[nodiscard]] BoardLook look() const;
    [[nodiscard]] std::optional<QColor> screenBackground() const { return screenBackground_; }
    // The tiles of the move in row, in word order; none for a row that holds no move.
    [[nodiscard]] std::vector<int> tilesOfRow(int row) const;

    // The game on screen: one line on it, its played words ("CAT, you (clicked)", oldest first),
    // the words to choose from when more than one made the last move.
    [[nodiscard]] QString gameLine() const;
    // Whose turn it is, in plain words ("Your move"); empty when the moves do not tell.
    [[nodiscard]] QString turnLine() const;
    [[nodiscard]] QStringList playedEntries() const;
    [[nodiscard]] QStringList choices() const;
    [[nodiscard]] bool inGame() const { return session_.game() != nullptr; }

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
    // A board from another picture than the one shown before: a tile waiting for its letter
    // waits no more. Comes before its boardChanged.
    void newPicture();
    // A new board, or a tile corrected: the board view draws look().
    void boardChanged();
    // The rows were searched again or reordered (a new board, the load's end, replies, a play).
    void rowsChanged();
    // The game's line, played words or choices changed.
    void gameChanged();

  private:
    // The session's ties to this object, made before the session, which uses them from then on.
    Session::Hooks hooks();
    static Session::Settings sessionSettings();
    void sessionChanged();
    void gameMoved();

    AppSettings settings_;
    std::unique_ptr<game::GameStorage> storage_;
    Session session_;
    bool loadEnded_ = false;
    std::optional<QColor> screenBackground_;
    // The picture whose board is shown, when it came with a path.
    QString picturePath_;
    QDateTime pictureModified_;
};

}  // namespace vellicor
