/*
 * Keeps the player's choices in one INI file through QSettings, each value under its own key.
 * Setters pass through keep(), which writes and flushes at once; getters read QSettings directly
 * and fall back to a default. Built with an empty file name, the object holds no QSettings:
 * setters then do nothing and getters give their defaults, so callers need no check.
 */
#include "preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace vellicor {

namespace {
// These are the names in the saved file: after a rename, a value kept under the old key is no
// longer found.
const QString kAlbumKey = QStringLiteral("album/folder");
const QString kWordsKey = QStringLiteral("words/folder");
const QString kThinkKey = QStringLiteral("engine/thinkSeconds");
const QString kBoardAfterMoveKey = QStringLiteral("view/boardAfterMove");
const QString kGeometryKey = QStringLiteral("window/geometry");
}  // namespace

Preferences::Preferences(const QString& file) {
    if (!file.isEmpty())
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
Preferences::~Preferences() = default;

QString Preferences::defaultFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".config/vellicor-helper"));
    return QDir(folder).filePath(QStringLiteral("preferences.ini"));
}

QString Preferences::albumFolder() const {
    return settings_ ? settings_->value(kAlbumKey).toString() : QString();
}

void Preferences::keep(const QString& key, const QVariant& value) {
    if (!settings_)
        return;
    settings_->setValue(key, value);
    // At once: the program ends without waiting for QSettings' own write (see applicationMain).
    settings_->sync();
}

void Preferences::setAlbumFolder(const QString& folder) {
    keep(kAlbumKey, folder);
}

QString Preferences::wordsFolder() const {
    return settings_ ? settings_->value(kWordsKey).toString() : QString();
}

void Preferences::setWordsFolder(const QString& folder) {
    keep(kWordsKey, folder);
}

double Preferences::thinkSeconds() const {
    bool number = false;
    // Without a file, number stays false, so the 0 never gets out. A kept 0.1 comes back as 0.5,
    // 1000 as 600, and text such as "abc" as 5.
    const double seconds =
        settings_ ? settings_->value(kThinkKey, kDefaultThinkSeconds).toDouble(&number) : 0;
    // A value edited by hand out of the range would freeze the engine or make it useless.
    return number ? std::clamp(seconds, kShortestThink, kLongestThink) : kDefaultThinkSeconds;
}

void Preferences::setThinkSeconds(double seconds) {
    keep(kThinkKey, seconds);
}

bool Preferences::boardAfterMove() const {
    return settings_ && settings_->value(kBoardAfterMoveKey, false).toBool();
}

void Preferences::setBoardAfterMove(bool shown) {
    keep(kBoardAfterMoveKey, shown);
}

QByteArray Preferences::windowGeometry() const {
    return settings_ ? settings_->value(kGeometryKey).toByteArray() : QByteArray();
}

void Preferences::setWindowGeometry(const QByteArray& geometry) {
    keep(kGeometryKey, geometry);
}

}  // namespace vellicor
