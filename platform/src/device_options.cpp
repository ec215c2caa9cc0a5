/*
 * Declares the device options on a Qt parser and turns their parsed values into a DeviceOptions.
 * The parser must get addDeviceOptions before it parses, since readDeviceOptions looks the values
 * up by the same names. Checking is left to the Qt-free readDeviceOptions of device_settings.h;
 * the code here converts text between Qt and standard strings.
 */
#include "vellicor/platform/device_options.h"

namespace vellicor {

void addDeviceOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("frame"),
                      QStringLiteral("Device frame in points, WIDTHxHEIGHT (default 320x568; "
                                     "320x480 for the older phones)."),
                      QStringLiteral("WxH"), QStringLiteral("320x568")});
    parser.addOption({QStringLiteral("scale"),
                      QStringLiteral("Screenshot pixels per point (default 2)."),
                      QStringLiteral("S"), QStringLiteral("2")});
    // No default value here, unlike the other three: an absent option has to stay distinguishable
    // from a given one.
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
    // UTF-16 on both sides, so the length counted is the QString's own.
    return QString::fromStdString(vellicor::shortenedArgument(argument.toStdU16String()));
}

QString parseErrorText(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    // Only the first unknown name is reported; other failures, such as a missing value, fall
    // through to Qt's text.
    if (!unknown.isEmpty())
        return QStringLiteral("Unknown option '%1'.").arg(shortenedArgument(unknown.constFirst()));
    return parser.errorText();
}

bool readDeviceOptions(const QCommandLineParser& parser, DeviceOptions* options, QString* error) {
    DeviceOptionTexts texts;
    // Without --frame this yields the parser's default, "320x568", which replaces the struct's
    // own; keep the two alike.
    texts.frame = parser.value(QStringLiteral("frame")).toStdU16String();
    texts.scale = parser.value(QStringLiteral("scale")).toStdU16String();
    // An empty DIR still counts as set, and is then refused as not a folder.
    if (parser.isSet(QStringLiteral("words")))
        texts.words = parser.value(QStringLiteral("words")).toStdU16String();
    texts.reader = parser.value(QStringLiteral("reader")).toStdU16String();
    std::string sentence;
    std::optional<DeviceOptions> read = readDeviceOptions(texts, &sentence);
    if (!read) {
        *error = QString::fromStdString(sentence);
        // *options is left untouched on failure.
        return false;
    }
    *options = *std::move(read);
    return true;
}

}  // namespace vellicor
