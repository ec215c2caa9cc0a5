// The application's settings, read once from the command line at start: the device profile, the
// folder of word lists, the album folder, the resources folder and the games folder. A plain
// value.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/reading/reader_choice.h"

namespace vellicor {

struct AppSettings {
    DeviceProfile profile;
    QString wordsFolder;
    QString albumFolder;
    QString resourcesFolder;
    reading::ReaderChoice reader = reading::ReaderChoice::Auto;
    SizePolicy sizePolicy = SizePolicy::AnySize;  // device screenshots only for the default reader
    QString gamesFolder;  // where each game's played words are kept; empty: kept for this run only
    // The player's preferences (album chosen, window size and place); empty: none kept.
    QString preferencesFile;
    // The album is the default one (no --album, none chosen in the window): when a Screenshots
    // folder appears in Pictures while the helper runs, the album becomes that folder.
    bool followDefaultAlbum = false;
};

// The user's Pictures folder, its Screenshots subfolder when that exists.
QString defaultAlbumFolder();

// Reads the options (--album, --frame, --scale, --words, --help, --version). Returns the exit
// status when the program should stop here: 0 after printing help or the version, 2 after
// printing a usage error to stderr. Needs a QCoreApplication.
std::optional<int> readAppSettings(const QStringList& arguments, AppSettings* settings);

}  // namespace vellicor
