/*
 * Declares the command-line options for the device, the word lists and the board reader, and turns
 * their text into a DeviceOptions. addDeviceOptions must run before the parser parses;
 * readDeviceOptions then takes the values, defaults included, from that parser. It checks frame,
 * scale, words folder and reader in that order, stops at the first bad one, and fills the result
 * only at the end. The error sentences quote user text mostly through shortenedArgument, which
 * parseErrorText shares for failures of the parse itself.
 */
#include "vellicor/platform/device_options.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "vellicor/platform/resources.h"

namespace vellicor {

// The defaults are given as text, so an option left out goes through the same checks as a typed
// one. --words has no default here, because its folder has to be looked up when the options are
// read.
void addDeviceOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("frame"),
                      QStringLiteral("Device frame in points, WIDTHxHEIGHT (default 320x568; "
                                     "320x480 for the older phones)."),
                      QStringLiteral("WxH"), QStringLiteral("320x568")});
    parser.addOption({QStringLiteral("scale"),
                      QStringLiteral("Screenshot pixels per point (default 2)."),
                      QStringLiteral("S"), QStringLiteral("2")});
    parser.addOption(
        {QStringLiteral("words"),
         QStringLiteral("Load the word lists (*.txt) of DIR instead of the bundled ones."),
         QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("reader"),
         QStringLiteral("Board reader: default (the device's screenshots in the default "
                        "colours), general (any picture, any theme) or auto (the "
                        "default reader where it is sure, else the general one)."),
         QStringLiteral("default|general|auto"), QStringLiteral("auto")});
}

QString shortenedArgument(const QString& argument) {
    // The limit is well above the part shown, so a cut argument always comes out shorter: 64
    // characters stay whole, while 65 become the first 40 plus "... (65 characters)", 59 in all.
    constexpr qsizetype kLongest = 64;
    constexpr qsizetype kShown = 40;
    if (argument.size() <= kLongest)
        return argument;
    return QStringLiteral("%1... (%2 characters)").arg(argument.left(kShown)).arg(argument.size());
}

QString parseErrorText(const QCommandLineParser& parser) {
    // Only the first unknown option is named, even when there are several; any other parse failure
    // keeps Qt's own wording.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("Unknown option '%1'.").arg(shortenedArgument(unknown.constFirst()));
    return parser.errorText();
}

// error must not be null, since each failure writes to it unchecked. On failure *options is left
// as it was.
bool readDeviceOptions(const QCommandLineParser& parser, DeviceOptions* options, QString* error) {
    // Compiled once and kept between calls. At most five digits a side means toInt below cannot
    // overflow; spaces around the numbers and a capital X are accepted.
    static const QRegularExpression framePattern(
        QStringLiteral("^\\s*(\\d{1,5})\\s*[xX]\\s*(\\d{1,5})\\s*$"));
    const QString frame = parser.value(QStringLiteral("frame"));
    const auto match = framePattern.match(frame);
    if (!match.hasMatch()) {
        *error = QStringLiteral("--frame takes WIDTHxHEIGHT in points, such as 320x568, not '%1'.")
                     .arg(shortenedArgument(frame));
        return false;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width != 320) {
        *error = QStringLiteral("--frame: the board is read from a frame 320 points wide, not %1.")
                     .arg(width);
        return false;
    }
    if (height < 320) {
        *error = QStringLiteral(
                     "--frame: the frame must be at least 320 points high to hold the "
                     "board, not %1.")
                     .arg(height);
        return false;
    }
    bool ok = false;
    const QString scaleText = parser.value(QStringLiteral("scale"));
    const double scale = scaleText.toDouble(&ok);
    // The scale is kept in single precision, as the screenshot size test computes with it.
    const auto single = static_cast<float>(scale);
    // Written as !(single > 0) so that NaN is refused too, along with a tiny positive number that
    // rounds to zero in single precision.
    if (!ok || !(single > 0) || scale > 8) {
        *error = QStringLiteral("--scale takes a number above 0 and at most 8, not '%1'.")
                     .arg(shortenedArgument(scaleText));
        return false;
    }
    // For 320x568, scale 1.5 gives 480 x 852 and passes; 0.3 gives a height of about 170.4 and is
    // refused.
    const float pixelsWide = static_cast<float>(width) * single;
    const float pixelsHigh = static_cast<float>(height) * single;
    if (pixelsWide < 1 || pixelsWide != std::floor(pixelsWide) ||
        pixelsHigh != std::floor(pixelsHigh)) {
        // No picture has a fraction of a pixel: such a scale would refuse every screenshot.
        *error = QStringLiteral(
                     "--scale %1 makes the %2 x %3 frame %4 x %5 pixels; the scale must "
                     "give whole pixels, such as 2 for 640 x %6.")
                     .arg(shortenedArgument(scaleText))
                     .arg(width)
                     .arg(height)
                     .arg(static_cast<double>(pixelsWide))
                     .arg(static_cast<double>(pixelsHigh))
                     .arg(height * 2);
        return false;
    }
    QString wordsFolder = resourcesFolder();
    if (parser.isSet(QStringLiteral("words"))) {
        wordsFolder = parser.value(QStringLiteral("words"));
        // A mistyped folder would otherwise load no words and every board would list none.
        if (!QFileInfo(wordsFolder).isDir()) {
            *error = QStringLiteral("--words takes a folder of word lists; '%1' is not a folder.")
                         .arg(shortenedArgument(wordsFolder));
            return false;
        }
    }
    const QString readerText = parser.value(QStringLiteral("reader"));
    const auto reader = reading::parseReaderChoice(readerText.toStdString());
    if (!reader) {
        *error =
            QStringLiteral("--reader takes default, general or auto, not '%1'.").arg(readerText);
        return false;
    }
    // Every check has passed by here, so the caller never sees a half-filled result.
    options->reader = *reader;
    options->profile.frameWidth = static_cast<float>(width);
    options->profile.frameHeight = static_cast<float>(height);
    options->profile.scale = static_cast<float>(scale);
    options->wordsFolder = wordsFolder;
    return true;
}

}  // namespace vellicor
