// The player's preferences kept between runs with QSettings: the album and word-list folders
// chosen in the window, the engine's think time, whether the board shows the position after the
// move looked at, and the window's size and place. A file of its own (an INI file in the user's
// configuration folder); a Preferences without a file keeps nothing (a test's window). Main
// thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;
class QVariant;

namespace vellicor {

class Preferences {
  public:
    explicit Preferences(const QString& file);
    ~Preferences();

    // "preferences.ini" in the application's configuration folder.
    static QString defaultFile();

    // Empty when none was chosen.
    [[nodiscard]] QString albumFolder() const;
    void setAlbumFolder(const QString& folder);
    // Empty: the word lists the program carries.
    [[nodiscard]] QString wordsFolder() const;
    void setWordsFolder(const QString& folder);
    // Seconds the engine thinks about each board.
    static constexpr double kDefaultThinkSeconds = 5.0;
    static constexpr double kShortestThink = 0.5;
    static constexpr double kLongestThink = 600.0;
    [[nodiscard]] double thinkSeconds() const;
    void setThinkSeconds(double seconds);
    // The board shows the position after the move looked at, not only its tiles (off at first).
    [[nodiscard]] bool boardAfterMove() const;
    void setBoardAfterMove(bool shown);
    // QWidget::saveGeometry's bytes; empty when none was kept.
    [[nodiscard]] QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

  private:
    void keep(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> settings_;  // null: nothing kept
};

}  // namespace vellicor
