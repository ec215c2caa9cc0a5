/*
 * Turns the command line and the player's saved preferences into one AppSettings. The options are
 * declared and parsed first. Help, the version and any error then end the run early, before a
 * single field of settings is written. Only after that are the fields filled, and for the word and
 * album folders the command line comes before a remembered choice, which comes before a default.
 */
#include "app_settings.h"

#include "vellicor/platform/game_file_storage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

#include "preferences.h"
#include "vellicor/platform/device_options.h"
#include "vellicor/platform/resources.h"

namespace vellicor {

QString defaultAlbumFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt may know no pictures location and return an empty string; without this the Screenshots
    // path below would become a relative one.
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    const QString screenshots = QDir(pictures).filePath(QStringLiteral("Screenshots"));
    // Only a directory counts, so a plain file named Screenshots leaves Pictures as the answer.
    // The disk is looked at on each call, so a later call can answer differently.
    return QFileInfo(screenshots).isDir() ? screenshots : pictures;
}

std::optional<int> readAppSettings(const QStringList& arguments, AppSettings* settings) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the newest screenshot of a Vellicor game from the album each time the window "
        "becomes active, and lists the best words for its board."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption albumOption(
        QStringLiteral("album"),
        QStringLiteral("Read screenshots from the folder DIR (default: %1).")
            .arg(QDir::toNativeSeparators(defaultAlbumFolder())),
        QStringLiteral("DIR"));
    parser.addOption(albumOption);
    addDeviceOptions(parser);

    const auto usageError = [](const QString& message) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(message),
                     qPrintable(QStringLiteral("Try --help for the options.")));
        return 2;
    };
    // parse() only reports failure, where process() would print and exit by itself; the caller
    // keeps the exit status. A parse error wins over --help, but --help and --version win over a
    // stray argument.
    if (!parser.parse(arguments))
        return usageError(parseErrorText(parser));
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("Unexpected argument '%1'.")
                              .arg(shortenedArgument(parser.positionalArguments().constFirst())));
    }

    DeviceOptions device;
    QString error;
    if (!readDeviceOptions(parser, &device, &error))
        return usageError(error);
    settings->profile = device.profile;
    settings->resourcesFolder = resourcesFolder();
    settings->preferencesFile = Preferences::defaultFile();
    const Preferences preferences(settings->preferencesFile);
    // The folders on the command line, else those the player chose in the window last time.
    const QString chosenWords = preferences.wordsFolder();
    // A remembered folder counts only without --words and while it is still a directory; otherwise
    // the value readDeviceOptions() left in device is used.
    settings->wordsFolder = parser.isSet(QStringLiteral("words")) || !QFileInfo(chosenWords).isDir()
                                ? QString::fromStdString(device.wordsFolder)
                                : chosenWords;
    settings->reader = device.reader;
    settings->sizePolicy = device.sizePolicy();
    settings->gamesFolder = QFile::decodeName(GameFileStorage::defaultFolder().c_str());
    const QString chosen = preferences.albumFolder();
    // A folder given with --album is taken unchecked, even if missing, while a remembered one that
    // has gone gives way to the default.
    settings->albumFolder = parser.isSet(albumOption)   ? parser.value(albumOption)
                            : QFileInfo(chosen).isDir() ? chosen
                                                        : defaultAlbumFolder();
    // True exactly when the choice above reached its last branch, so the two conditions must
    // change together.
    settings->followDefaultAlbum = !parser.isSet(albumOption) && !QFileInfo(chosen).isDir();
    return std::nullopt;
}

}  // namespace vellicor
