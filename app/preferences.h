// The player's preferences kept between runs with QSettings: the album folder chosen in the
// window, and the window's size and place. A file of its own (an INI file in the user's
// configuration folder); a Preferences without a file keeps nothing (a test's window). Main
// thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;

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
    // QWidget::saveGeometry's bytes; empty when none was kept.
    [[nodiscard]] QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

  private:
    std::unique_ptr<QSettings> settings_;  // null: nothing kept
};

}  // namespace vellicor
