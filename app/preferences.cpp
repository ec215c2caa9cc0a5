/*
 * Keeps two values in one QSettings object, which exists only if the constructor got a non-empty
 * file name. Without it the getters return empty values and the setters do nothing, so callers
 * need no check of their own.
 */
#include "preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace vellicor {

namespace {
const QString kAlbumKey = QStringLiteral("album/folder");
const QString kGeometryKey = QStringLiteral("window/geometry");
}  // namespace

Preferences::Preferences(const QString& file) {
    if (!file.isEmpty())
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

Preferences::~Preferences() = default;

QString Preferences::defaultFile() {
    // Qt builds this path from the application name, so the name must be set before this call. An
    // empty answer means Qt found no location.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral(".config/vellicor-helper"));
    return QDir(folder).filePath(QStringLiteral("preferences.ini"));
}

QString Preferences::albumFolder() const {
    return settings_ ? settings_->value(kAlbumKey).toString() : QString();
}

void Preferences::setAlbumFolder(const QString& folder) {
    if (!settings_)
        return;
    settings_->setValue(kAlbumKey, folder);
    // At once: the program ends without waiting for QSettings' own write (see applicationMain).
    settings_->sync();
}

QByteArray Preferences::windowGeometry() const {
    return settings_ ? settings_->value(kGeometryKey).toByteArray() : QByteArray();
}

void Preferences::setWindowGeometry(const QByteArray& geometry) {
    if (!settings_)
        return;
    settings_->setValue(kGeometryKey, geometry);
    // Written at once for the same reason as the album folder.
    settings_->sync();
}

}  // namespace vellicor
